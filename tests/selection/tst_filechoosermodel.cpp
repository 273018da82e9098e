/*
 * Drives FileChooserModel through each way of choosing files: dropped URLs, cd, dialogs answered
 * by ScriptedDialogs or real QFileDialogs, the bundled schema folder, a catalog, and the
 * sub-folder question. A fixed tree of files is built once per run. Each test gets a new model,
 * watched by QAbstractItemModelTester and a ModelSignalRecorder, so every test can check rows,
 * paths, state and the exact order of signals. A refused choice must emit error and nothing else,
 * and must leave the earlier selection as it was.
 */
#include "LoopbackSchemaSite.h"
#include "ModelSignalRecorder.h"
#include "selection/FileChooserModel.h"
#include "selection/FileDialogs.h"
#include "validation/SchemaFolder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers the model's dialogs as a user would, and remembers what the model asked for.
class ScriptedDialogs : public FileDialogs
{
public:
    // Each call is recorded as "caption|filter" and answered with the preset list; an empty list
    // acts as a cancelled dialog.
    QStringList getOpenFileNames(const QString& caption, const QString& filter) override
    {
        calls.append(caption + QLatin1Char('|') + filter);
        return files;
    }
    // Only the caption is recorded; a null folder acts as a cancelled dialog.
    QString getExistingDirectory(const QString& caption) override
    {
        calls.append(caption);
        return folder;
    }

    QStringList files;
    QString folder;
    QStringList calls;
};

// The model never reaches the site here: nothing is downloaded.
const SchemaSite schemaSite = loopbackSchemaSite(9);

// Every way into a folder (drop, dialogs, cd, the default schemas) announces it so.
const QStringList enterOrder = {"displayPathChanged", "curDirChanged", "filesSelectedChanged",
                                "fileCountChanged", "selectedNewFiles"};

} // namespace

class TestFileChooserModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dropFiles_data();
    void dropFiles();
    void dropXmlFilesLeavesCallerListAlone();
    void cd_data();
    void cd();
    void cdToDefaultSchemaLocation();
    void showFileChooser_data();
    void showFileChooser();
    void showDirChooser_data();
    void showDirChooser();
    void productionFileDialog();
    void productionFolderDialog();
    void reset();
    void appendFile();
    void rolesAndProperties();
    void networkSchemaAddress_data();
    void networkSchemaAddress();
    void subFolderQuestion_data();
    void subFolderQuestion();
    void catalogAsSchemaSet();

private:
    QString path(const QString& relative) const { return m_tree.filePath(relative); }
    QStringList rowNames() const;
    QStringList rowPaths() const;
    void makeTree();

    // Built once in initTestCase and shared by every test, so no test may change its files.
    QTemporaryDir m_tree;
    std::unique_ptr<FileChooserModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Owned by the model as its Qt child, so it goes away when m_model is reset.
    ModelSignalRecorder* m_recorder = nullptr;
    // Owned by the model after setDialogs; the pointer is kept so tests can script the answers.
    ScriptedDialogs* m_dialogs = nullptr;
};

void TestFileChooserModel::initTestCase()
{
    QVERIFY(m_tree.isValid());
    makeTree();
}

void TestFileChooserModel::makeTree()
{
    // The tree holds what a listing must leave out: a hidden document, a file of another type, a
    // sub-folder named like a document ("sub.xml") and a backup suffix after ".xsd". It also holds
    // names with a space or Cyrillic letters, and "Y.xsd" and "B.xml" test an order that ignores
    // case.
    const QStringList files = {"docs/c.xml",          "docs/a.xml",       "docs/B.xml",
                               "docs/upper.XML",      "docs/notes.txt",   "docs/.hidden.xml",
                               "docs/sub.xml/in.txt", "docs/my file.xml", "cyr/Модуль данных.xml",
                               "other/d.xml",         "schemas/z.xsd",    "schemas/Y.xsd",
                               "schemas/x.xsd.bak"};
    for (const QString& file : files) {
        QVERIFY(QDir().mkpath(QFileInfo(path(file)).absolutePath()));
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Every file gets the same small content, since only the names matter.
        out.write("<doc/>\n");
    }
    // An empty folder, used to check the "no files" message.
    QVERIFY(QDir().mkpath(path("empty")));
}

void TestFileChooserModel::init()
{
    m_model = std::make_unique<FileChooserModel>();
    // Set before each test, so cdToDefaultSchemaLocation lists the data_schemas folder beside the
    // test binary.
    m_model->setDefaultSchemaFolder(defaultSchemaFolder());
    m_model->setSchemaSite(schemaSite);
    // QtTest reporting turns any breach of the item-model rules into a failure of the running
    // test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    // The model takes ownership of the dialogs, and the raw pointer stays valid while m_model
    // lives.
    m_model->setDialogs(std::move(dialogs));
    m_recorder = new ModelSignalRecorder(m_model.get());
}

void TestFileChooserModel::cleanup()
{
    // The tester is released before the model it watches.
    m_tester.reset();
    m_model.reset();
}

QStringList TestFileChooserModel::rowNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->index(row, 0).data(Qt::DisplayRole).toString());
    return names;
}

QStringList TestFileChooserModel::rowPaths() const
{
    QStringList paths;
    for (int row = 0; row < m_model->rowCount(); ++row)
        paths.append(m_model->index(row, 0).data(FileChooserModel::FilePathRole).toString());
    return paths;
}

void TestFileChooserModel::dropFiles_data()
{
    // Entries starting with "@" are paths in the test tree, dropped as file URLs.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("folder");

    // The refusal message shared by every drop that spans two folders or mixes a folder with other
    // entries.
    const QString folders =
        QStringLiteral("Одновременная обработка файлов из разных папок не поддерживается");
    QTest::newRow("files keep the drop order")
        << QStringList{"@docs/c.xml", "@docs/a.xml"} << "xml" << QString()
        << QStringList{"c.xml", "a.xml"} << "docs";
    // Sorted ignoring case, so "B.xml" falls between "a.xml" and "c.xml". ".hidden.xml",
    // "notes.txt" and the folder "sub.xml" are left out.
    QTest::newRow("one folder: sorted ignoring case, hidden and sub-folders out")
        << QStringList{"@docs"} << "xml" << QString()
        << QStringList{"a.xml", "B.xml", "c.xml", "my file.xml", "upper.XML"} << "docs";
    QTest::newRow("one folder of another type")
        << QStringList{"@docs"} << "txt" << QString() << QStringList{"notes.txt"} << "docs";
    // A folder is accepted only as the one entry of a drop.
    QTest::newRow("folder among several entries")
        << QStringList{"@docs/a.xml", "@other"} << "xml" << folders << QStringList() << "";
    QTest::newRow("files of two folders")
        << QStringList{"@docs/a.xml", "@other/d.xml"} << "xml" << folders << QStringList() << "";
    // Entries are checked in order and the first failure is reported, which here is the wrong type
    // of notes.txt rather than the mix of a folder and a file.
    QTest::newRow("wrong type before the folder")
        << QStringList{"@docs/notes.txt", "@other"} << "xml"
        << "Некорректный файл: notes.txt\nОжидаются файлы типа xml" << QStringList() << "";
    QTest::newRow("upper-case suffix of a document")
        << QStringList{"@docs/upper.XML", "@docs/a.xml"} << "xml" << QString()
        << QStringList{"upper.XML", "a.xml"} << "docs";
    QTest::newRow("another scheme") << QStringList{"smb://share/a.xml"} << "xml"
                                    << "Неподдерживаемый тип операции" << QStringList() << "";
    // A single entry that is not a URL refuses the whole drop, including the good file before it.
    QTest::newRow("plain text after a good file")
        << QStringList{"@docs/a.xml", "a.xml"} << "xml"
        << "Неподдерживаемый тип операции" << QStringList() << "";
    QTest::newRow("missing file") << QStringList{"@docs/missing.xml"} << "xml"
                                  << "Некорректный файл: missing.xml" << QStringList() << "";
    // As a file manager sends them: spaces and Cyrillic letters percent-encoded.
    QTest::newRow("percent-encoded space") << QStringList{"@docs/my%20file.xml"} << "xml"
                                           << QString() << QStringList{"my file.xml"} << "docs";
    QTest::newRow("percent-encoded Cyrillic name")
        << QStringList{"@cyr/%D0%9C%D0%BE%D0%B4%D1%83%D0%BB%D1%8C%20%D0%B4%D0%B0%D0%BD%D0%BD"
                       "%D1%8B%D1%85.xml"}
        << "xml" << QString() << QStringList{"Модуль данных.xml"} << "cyr";
    // The message names the decoded file name, "no such.xml".
    QTest::newRow("encoded name of a missing file")
        << QStringList{"@docs/no%20such.xml"} << "xml"
        << "Некорректный файл: no such.xml" << QStringList() << "";
    QTest::newRow("folder without files of the type")
        << QStringList{"@other"} << "xsd"
        << "В папке не найдено xsd-файлов" << QStringList() << "";
    QTest::newRow("empty folder") << QStringList{"@empty"} << "xml"
                                  << "В папке не найдено xml-файлов" << QStringList() << "";
}

void TestFileChooserModel::dropFiles()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    QFETCH(QString, folder);

    // A previous selection that a refused drop must leave as it was.
    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    // Saved so the test can show that a refused drop leaves the rows, the files and pwd untouched.
    const QStringList previousRows = rowNames();
    const QStringList previousFiles = m_model->getFiles();
    m_recorder->clear();

    QStringList data;
    for (const QString& entry : entries)
        data.append(entry.startsWith('@') ? "file://" + path(entry.mid(1)) : entry);
    const bool accepted = m_model->dropFiles(data, type);

    if (!message.isEmpty()) {
        QVERIFY(!accepted);
        // A refused drop emits error exactly once and no other signal.
        QCOMPARE(m_recorder->events(), QStringList{"error:" + message});
        QCOMPARE(rowNames(), previousRows);
        QCOMPARE(m_model->getFiles(), previousFiles);
        QCOMPARE(m_model->pwd(), path("schemas"));
        return;
    }
    QVERIFY(accepted);
    // A single dropped folder is listed; any other accepted drop is taken as given.
    const bool droppedFolder = entries.size() == 1 && QFileInfo(path(entries[0].mid(1))).isDir();
    QCOMPARE(m_recorder->names(), enterOrder);
    QCOMPARE(rowNames(), rows);
    const QString folderPath = QDir(path(folder)).absolutePath();
    QStringList expectedPaths;
    for (const QString& row : rows)
        expectedPaths.append(folderPath + '/' + row);
    QCOMPARE(m_model->getFiles(), expectedPaths);
    QCOMPARE(rowPaths(), expectedPaths);
    // For dropped files, the model rewrites the caller's list in place to absolute decoded paths,
    // so "my%20file.xml" becomes ".../docs/my file.xml". For a dropped folder the list is not
    // checked.
    if (!droppedFolder)
        QCOMPARE(data, expectedPaths);
    QCOMPARE(m_model->pwd(), folderPath);
    QCOMPARE(m_model->getDisplayPath(), folderPath);
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Local);
    // Every accepted drop reports the source Local.
    QCOMPARE(m_recorder->argumentsOf("curDirChanged"), QStringList{folderPath + "|Local"});
    QCOMPARE(m_recorder->argumentsOf("fileCountChanged"),
             QStringList{QString::number(rows.size())});
    QCOMPARE(m_model->fileCount(), rows.size());
    QVERIFY(m_model->filesSelected());
}

void TestFileChooserModel::dropXmlFilesLeavesCallerListAlone()
{
    const QStringList urls = {"file://" + path("other/d.xml")};
    // dropXmlFiles takes a const list; the file is accepted and stored as an absolute path.
    QVERIFY(m_model->dropXmlFiles(urls));
    QCOMPARE(m_model->getFiles(), QStringList{QFileInfo(path("other/d.xml")).absoluteFilePath()});

    // An empty drop is nothing chosen: no change, no signal.
    m_recorder->clear();
    QStringList none;
    // Called with the default type. It returns false with no signal, and the d.xml selection
    // stays.
    QVERIFY(!m_model->dropFiles(none));
    QVERIFY(m_recorder->events().isEmpty());
    QCOMPARE(rowNames(), QStringList{"d.xml"});
}

void TestFileChooserModel::cd_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("schemas") << "schemas"
                             << "xsd" << QString() << QStringList{"Y.xsd", "z.xsd"};
    // pwd keeps the path as given, trailing '/' included, because the test compares it with
    // folderPath built from the row.
    QTest::newRow("trailing separator is kept")
        << "schemas/"
        << "xsd" << QString() << QStringList{"Y.xsd", "z.xsd"};
    // With no type given, xml documents are listed.
    QTest::newRow("documents by default type")
        << "docs" << QString() << QString()
        << QStringList{"a.xml", "B.xml", "c.xml", "my file.xml", "upper.XML"};
    QTest::newRow("empty folder") << "empty"
                                  << "xml"
                                  << "В папке не найдено xml-файлов" << QStringList();
    QTest::newRow("no file of the type") << "docs"
                                         << "xsd"
                                         << "В папке не найдено xsd-файлов" << QStringList();
    QTest::newRow("missing folder") << "nowhere"
                                    << "xml"
                                    << "Некорректная папка" << QStringList();
}

void TestFileChooserModel::cd()
{
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);

    QVERIFY(m_model->cd(path("other")));
    m_recorder->clear();
    const QString folderPath = m_tree.path() + '/' + folder;
    // A null type calls the one-argument cd, which tests the default type.
    const bool accepted = type.isNull() ? m_model->cd(folderPath) : m_model->cd(folderPath, type);

    if (!message.isEmpty()) {
        QVERIFY(!accepted);
        QCOMPARE(m_recorder->events(), QStringList{"error:" + message});
        // After a refusal, the earlier folder "other" with its d.xml stays.
        QCOMPARE(rowNames(), QStringList{"d.xml"});
        QCOMPARE(m_model->pwd(), path("other"));
        return;
    }
    QVERIFY(accepted);
    QCOMPARE(m_recorder->names(), enterOrder);
    QCOMPARE(rowNames(), rows);
    QCOMPARE(m_model->pwd(), folderPath);
    QCOMPARE(m_model->getDisplayPath(), folderPath);
    QCOMPARE(m_recorder->argumentsOf("curDirChanged"), QStringList{folderPath + "|Local"});
    QCOMPARE(m_model->fileCount(), rows.size());
    // Files are absolute paths, in row order.
    QCOMPARE(m_model->getFiles().constFirst(),
             QDir(folderPath).absoluteFilePath(rows.constFirst()));
}

void TestFileChooserModel::cdToDefaultSchemaLocation()
{
    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    m_recorder->clear();
    QVERIFY(m_model->cdToDefaultSchemaLocation());

    const QString folder =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/data_schemas");
    QCOMPARE(m_recorder->names(), enterOrder);
    // The bundled folder reports the source Bundled, not Local.
    QCOMPARE(m_recorder->argumentsOf("curDirChanged"), QStringList{folder + "|Bundled"});
    // A schema's suffix in capitals is a schema all the same; hidden files and others are not.
    const QStringList schemas{"alpha.xsd", "Beta.xsd", "gamma.xsd", "UPPER.XSD"};
    QCOMPARE(rowNames(), schemas);
    // The schemas listed are the schemas a run takes from the folder.
    QStringList used;
    // SchemaFolder returns files in an order of its own, so they are sorted the same
    // case-insensitive way before they are compared with the rows.
    for (const QFileInfo& schema : SchemaFolder::schemaFiles(folder))
        used.append(schema.fileName());
    std::sort(used.begin(), used.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(used, schemas);
    QCOMPARE(m_model->pwd(), folder);
    QCOMPARE(m_model->getDisplayPath(), folder);
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Bundled);

    // Any later choice of a folder is the user's own again.
    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    // Bundled does not stick: a cd to another folder reports Local again.
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Local);
}

void TestFileChooserModel::showFileChooser_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");

    // Each type gives one filter naming its suffix in lower and upper case; several filters are
    // joined by ";;" in the given order.
    QTest::newRow("one type") << "xml" << QStringList{"docs/c.xml", "docs/a.xml"}
                              << "xml-файлы (*.xml *.XML)" << QString();
    QTest::newRow("two types in order")
        << "xsd,xml" << QStringList{"docs/a.xml"} << "xsd-файлы (*.xsd *.XSD);;xml-файлы (*.xml *.XML)"
        << QString();
    // Empty parts of the comma list are dropped, so ",xml,,xsd," gives just two filters.
    QTest::newRow("empty parts add no filter")
        << ",xml,,xsd," << QStringList{"docs/a.xml"} << "xml-файлы (*.xml *.XML);;xsd-файлы (*.xsd *.XSD)"
        << QString();
    // The dialog's answer is used as it is: a file of another type and a file that does not exist
    // are both accepted.
    QTest::newRow("the dialog's files are taken unchecked")
        << "xml" << QStringList{"docs/notes.txt", "docs/gone.xml"} << "xml-файлы (*.xml *.XML)"
        << QString();
    QTest::newRow("files of two folders")
        << "xml" << QStringList{"docs/a.xml", "other/d.xml"} << "xml-файлы (*.xml *.XML)"
        << "Выбор файлов из нескольких папок не поддерживается";
    // An empty answer is a cancel, which returns false and emits no signal.
    QTest::newRow("cancelled") << "xml" << QStringList() << "xml-файлы (*.xml *.XML)" << QString();
}

void TestFileChooserModel::showFileChooser()
{
    QFETCH(QString, types);
    QFETCH(QStringList, chosen);
    QFETCH(QString, filter);
    QFETCH(QString, message);

    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    m_recorder->clear();
    for (const QString& file : chosen)
        m_dialogs->files.append(path(file));
    const bool accepted = m_model->showFileChooser(types);

    // The dialog is opened exactly once per call, even when its answer is then refused.
    QCOMPARE(m_dialogs->calls, QStringList{"Выбор файлов|" + filter});
    if (chosen.isEmpty() || !message.isEmpty()) {
        QVERIFY(!accepted);
        QCOMPARE(m_recorder->events(),
                 message.isEmpty() ? QStringList() : QStringList{"error:" + message});
        // The xsd selection made at the start stays.
        QCOMPARE(rowNames(), (QStringList{"Y.xsd", "z.xsd"}));
        return;
    }
    QVERIFY(accepted);
    QCOMPARE(m_recorder->names(), enterOrder);
    // Files keep the dialog's order and are not sorted, so c.xml stays before a.xml.
    QCOMPARE(m_model->getFiles(), m_dialogs->files);
    QCOMPARE(rowPaths(), m_dialogs->files);
    // The current folder becomes the folder of the first chosen file.
    const QString folder = QFileInfo(m_dialogs->files.constFirst()).absolutePath();
    QCOMPARE(m_model->pwd(), folder);
    QCOMPARE(m_recorder->argumentsOf("curDirChanged"), QStringList{folder + "|Local"});
}

void TestFileChooserModel::showDirChooser_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("chosen") << "schemas" << enterOrder << QStringList{"Y.xsd", "z.xsd"};
    QTest::newRow("cancelled") << QString() << QStringList() << QStringList{"d.xml"};
    // docs holds no xsd file, so only error is recorded and "other" stays selected.
    QTest::newRow("no file of the type") << "docs" << QStringList{"error"} << QStringList{"d.xml"};
}

void TestFileChooserModel::showDirChooser()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, events);
    QFETCH(QStringList, rows);

    QVERIFY(m_model->cd(path("other")));
    m_recorder->clear();
    m_dialogs->folder = chosen.isEmpty() ? QString() : path(chosen);
    // showDirChooser returns true exactly when the folder was entered.
    QCOMPARE(m_model->showDirChooser("xsd"), events == enterOrder);
    QCOMPARE(m_dialogs->calls, QStringList{"Выбор папки"});
    QCOMPARE(m_recorder->names(), events);
    QCOMPARE(rowNames(), rows);
}

void TestFileChooserModel::productionFileDialog()
{
    // The real dialogs replace the scripted ones.
    m_model->setDialogs(std::make_unique<FileDialogs>());
    const QString chosen = QFileInfo(path("docs/a.xml")).absoluteFilePath();
    QString title;
    QStringList filters;
    bool native = true;
    // The zero timer fires inside the modal dialog's event loop while showFileChooser is still
    // blocked, so the locals captured by reference are still alive when the lambda writes them.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // When no QFileDialog is the active modal widget, nothing is answered.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(QFileInfo(chosen).absolutePath());
        dialog->selectFile(chosen);
        // accept is invoked through the meta-object, as pressing OK would.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QVERIFY(m_model->showFileChooser("xml,xsd"));
    QCOMPARE(title, QStringLiteral("Выбор файлов"));
    QCOMPARE(filters, (QStringList{"xml-файлы (*.xml *.XML)", "xsd-файлы (*.xsd *.XSD)"}));
    // The file dialog keeps the platform's native dialog, while the folder dialog below sets
    // DontUseNativeDialog and no other option.
    QVERIFY(native);
    QCOMPARE(m_model->getFiles(), QStringList{chosen});
}

void TestFileChooserModel::productionFolderDialog()
{
    m_model->setDialogs(std::make_unique<FileDialogs>());
    const QString chosen = QDir(path("schemas")).absolutePath();
    QString title;
    QFileDialog::Options options;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        options = dialog->options();
        dialog->setDirectory(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QVERIFY(m_model->showDirChooser("xsd"));
    QCOMPARE(title, QStringLiteral("Выбор папки"));
    QCOMPARE(options, QFileDialog::Options(QFileDialog::DontUseNativeDialog));
    QCOMPARE(m_model->pwd(), chosen);
    QCOMPARE(rowNames(), (QStringList{"Y.xsd", "z.xsd"}));
}

void TestFileChooserModel::reset()
{
    QVERIFY(m_model->cdToDefaultSchemaLocation());
    m_recorder->clear();
    // reset is called on the bundled folder. It emits the selection flag, the count, the folder
    // (empty path, Local) and the display path in that order, and displayPathChanged carries a
    // null argument, so only its bare name is recorded.
    m_model->reset();

    QCOMPARE(m_recorder->events(), (QStringList{"filesSelectedChanged:false", "fileCountChanged:0",
                                                "curDirChanged:|Local", "displayPathChanged"}));
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->getFiles().isEmpty());
    QVERIFY(m_model->pwd().isEmpty());
    QVERIFY(m_model->getDisplayPath().isEmpty());
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Bundled);
}

void TestFileChooserModel::appendFile()
{
    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    m_recorder->clear();
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    const QString previousDir = QDir::currentPath();
    // appendFile resolves a relative name against the current working directory, so the directory
    // is switched for the call and restored at once for the tests that follow.
    QVERIFY(QDir::setCurrent(path("other")));
    m_model->appendFile("d.xml");
    QDir::setCurrent(previousDir);

    QCOMPARE(inserted.count(), 1);
    // The row is added after the existing ones with a single rowsInserted and no recorded signal,
    // while fileCount and getFiles still report two.
    QCOMPARE(rowNames(), (QStringList{"Y.xsd", "z.xsd", "d.xml"}));
    QCOMPARE(rowPaths().constLast(), QFileInfo(path("other/d.xml")).absoluteFilePath());
    QCOMPARE(m_model->fileCount(), 2);
    QCOMPARE(m_model->getFiles().size(), 2);
    QVERIFY(m_recorder->events().isEmpty());
}

void TestFileChooserModel::rolesAndProperties()
{
    const QHash<int, QByteArray> roles = m_model->roleNames();
    // There are exactly two roles, "display" for DisplayRole and "path" for UserRole + 1.
    QCOMPARE(roles.size(), 2);
    QCOMPARE(roles.value(Qt::DisplayRole), QByteArray("display"));
    QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("path"));

    QVERIFY(!m_model->property("filesSelected").toBool());
    QSignalSpy notified(m_model.get(), &FileChooserModel::fileCountChanged);
    QVERIFY(m_model->cd(path("schemas"), "xsd"));
    // Each cd emits fileCountChanged once.
    QCOMPARE(notified.count(), 1);
    QCOMPARE(m_model->property("currentDirectory").toString(), path("schemas"));
    QCOMPARE(m_model->property("displayPath").toString(), path("schemas"));
    QCOMPARE(m_model->property("fileCount").toInt(), 2);
    QVERIFY(m_model->property("filesSelected").toBool());
    // No download has happened, so progress reads 0.
    QCOMPARE(m_model->property("networkDownloadProgress").toReal(), 0.0);
}

void TestFileChooserModel::networkSchemaAddress_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("absolute path") << "/tmp/set/brex.xsd";
    QTest::newRow("bare name") << "brex.xsd";
    QTest::newRow("relative path") << "a/b/brex.xsd";
}

void TestFileChooserModel::networkSchemaAddress()
{
    QFETCH(QString, file);
    // Only the file name is kept: "/tmp/set/brex.xsd", "brex.xsd" and "a/b/brex.xsd" all give
    // baseUrl followed by "brex.xsd".
    const QString address = m_model->getNetworkSchemaAddress(file);
    QVERIFY(address.startsWith(schemaSite.baseUrl));
    QCOMPARE(address.mid(schemaSite.baseUrl.size()), QStringLiteral("brex.xsd"));
}

// A folder with folders of its own waits for the user's answer when the model asks, and is then
// listed with or without them, each file named by its way from the folder.
void TestFileChooserModel::subFolderQuestion_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("rows");

    // The folder's own file comes first, then the files of its sub-folders, each named by its path
    // relative to the chosen folder; the hidden ".state" folder is never listed.
    const QStringList whole{"top.xml", "a/deep/x.xml", "b/inner.xml"};
    // With asking off, the stored setting applies; here it is false, so only top.xml is listed.
    QTest::newRow("not asked") << false << "tree" << true << false << QStringList{"top.xml"};
    QTest::newRow("with sub-folders") << true << "tree" << true << true << whole;
    QTest::newRow("without sub-folders")
        << true << "tree" << false << true << QStringList{"top.xml"};
    // tree/b has no sub-folder, so no question is asked.
    QTest::newRow("no sub-folder, no question")
        << true << "tree/b" << true << false << QStringList{"inner.xml"};
}

void TestFileChooserModel::subFolderQuestion()
{
    QFETCH(bool, ask);
    QFETCH(QString, folder);
    QFETCH(bool, include);
    QFETCH(bool, asked);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    for (const char* file :
         {"tree/top.xml", "tree/a/deep/x.xml", "tree/b/inner.xml", "tree/.state/hidden.xml"}) {
        const QString name = dir.filePath(QLatin1String(file));
        QVERIFY(QDir().mkpath(QFileInfo(name).absolutePath()));
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    // A link back up is followed once, and its files are not listed twice.
    QVERIFY(QFile::link(dir.filePath("tree"), dir.filePath("tree/a/loop")));

    m_model->setAskAboutSubFolders(ask);
    // The stored setting starts opposite to the row's answer, so the answer changes it and
    // includeSubFoldersChanged fires exactly once.
    m_model->setIncludeSubFolders(!include);
    QSignalSpy found(m_model.get(), &FileChooserModel::subFoldersFound);
    QSignalSpy remembered(m_model.get(), &FileChooserModel::includeSubFoldersChanged);
    const QString chosen = dir.filePath(folder);
    m_dialogs->folder = chosen;
    // Uses the default type, xml. While a question is pending it returns false and lists nothing.
    const bool enteredAtOnce = m_model->showDirChooser();
    QCOMPARE(enteredAtOnce, !asked);
    QCOMPARE(found.count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_model->pendingFolder(), chosen);
        QCOMPARE(m_model->fileCount(), 0);
        QVERIFY(m_model->answerSubFolders(include));
        QCOMPARE(remembered.count(), 1);
        QCOMPARE(m_model->includeSubFolders(), include);
        // The answer is spent.
        QVERIFY(m_model->pendingFolder().isEmpty());
        // A second answer, with no question pending, is refused.
        QVERIFY(!m_model->answerSubFolders(include));
    }
    QCOMPARE(m_model->pwd(), chosen);
    QCOMPARE(rowNames(), rows);
    QCOMPARE(rowPaths().size(), rows.size());
    // Each path is the chosen folder joined with the row's relative name.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rowPaths().at(i), QDir(chosen).filePath(rows.at(i)));
}

// A catalog is a schema set of one file; its folder is the set's folder. Whoever loads the
// catalog hears of it after the folder, and hears again when another set replaces it.
void TestFileChooserModel::catalogAsSchemaSet()
{
    QSignalSpy catalogs(m_model.get(), &FileChooserModel::catalogChanged);
    m_dialogs->files = QStringList{path("schemas/z.xsd")};
    QVERIFY(m_model->cd(path("other")));
    m_recorder->clear();
    m_dialogs->files = QStringList{path("docs/c.xml")};
    QVERIFY(m_model->showCatalogChooser());
    // The catalog dialog goes through getOpenFileNames, with its own caption and a filter of xml
    // and cat suffixes.
    QCOMPARE(m_dialogs->calls.last(), QStringLiteral("Выбор каталога XML|Каталоги XML (*.xml "
                                                     "*.XML *.cat)"));
    QCOMPARE(m_model->catalogFile(), path("docs/c.xml"));
    // The catalog's folder becomes pwd, the display path is the catalog file itself, and the only
    // row is the catalog.
    QCOMPARE(m_model->pwd(), path("docs"));
    QCOMPARE(m_model->getDisplayPath(), path("docs/c.xml"));
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Local);
    QCOMPARE(rowNames(), QStringList{"c.xml"});
    // catalogChanged comes after the usual signals for entering a folder.
    QCOMPARE(m_recorder->names(), enterOrder + QStringList{"catalogChanged"});
    QCOMPARE(catalogs.count(), 1);
    QCOMPARE(catalogs.takeFirst().first().toString(), path("docs/c.xml"));

    // Cancelled: the catalog stays.
    m_dialogs->files.clear();
    // Cancelling keeps the catalog and emits nothing.
    QVERIFY(!m_model->showCatalogChooser());
    QCOMPARE(m_model->catalogFile(), path("docs/c.xml"));
    QCOMPARE(catalogs.count(), 0);

    QVERIFY(m_model->cd(path("other")));
    catalogs.clear();
    // Each of the three ways out (cd elsewhere, the bundled folder, reset) clears the catalog and
    // emits catalogChanged once with an empty path.
    for (const auto& leave :
         {std::function<bool()>([this] { return m_model->cd(path("schemas"), "xsd"); }),
          std::function<bool()>([this] { return m_model->cdToDefaultSchemaLocation(); }),
          std::function<bool()>([this] {
              m_model->reset();
              return true;
          })}) {
        // enterCatalog sets the catalog directly, without a dialog.
        QVERIFY(m_model->enterCatalog(path("docs/c.xml")));
        QCOMPARE(catalogs.count(), 1);
        catalogs.clear();
        QVERIFY(leave());
        QVERIFY(m_model->catalogFile().isEmpty());
        QCOMPARE(catalogs.count(), 1);
        QVERIFY(catalogs.takeFirst().first().toString().isEmpty());
    }
}

// QTEST_MAIN builds a QApplication, which the real file dialogs need.
QTEST_MAIN(TestFileChooserModel)
#include "tst_filechoosermodel.moc"
