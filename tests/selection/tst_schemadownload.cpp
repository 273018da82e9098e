/*
 * Runs FileChooserModel's schema download against LoopbackSchemaServer on 127.0.0.1. The server
 * serves small files written to a temporary source folder, and the test checks the signals, rows,
 * folders and progress the model reports. initTestCase picks one port and writes the files once.
 * init gives each test its own TMPDIR, a fresh model pointed at the site, an item-model tester and
 * a ModelSignalRecorder, and cleanup undoes these in reverse. Rules built by rule() make single
 * files delay, fail, hang or stream forever. The helpers recover each batch's Network folder from
 * the recorded curDirChanged arguments and check the fall-back to the bundled folder.
 */
#include "LoopbackSchemaServer.h"
#include "LoopbackSchemaSite.h"
#include "ModelSignalRecorder.h"
#include "selection/FileChooserModel.h"
#include "selection/HttpsFileDownloader.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The networkError text expected when the server cannot be reached, when a remembered batch cannot
// start, or when a transfer stalls.
const QString connectionLost = QStringLiteral(
    "Не удалось установить соединение.\nПожалуйста, проверьте ваше\nподключение к интернету!");

QStringList fileNamesIn(const QString& folder)
{
    // Only plain files, sorted by name, so the result can be compared directly with the site's
    // file list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestSchemaDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allSchemasArrive();
    void failedSchema_data();
    void failedSchema();
    void secondDownloadWithServerDown();
    void cancelInTheMiddle();
    void requestDuringBatch();
    void rememberedRequestThatCannotStart();
    void stalledServer();
    void temporaryFolderCannotBeMade();

private:
    // A rule for one schema file of the set, as the server script takes it.
    QString rule(const QString& name, const QString& action) const
    {
        // For example, a base path "/s/", the name "brex.xsd" and the action "status:404" give
        // "/s/brex.xsd=status:404".
        return m_basePath + name + '=' + action;
    }
    QString networkFolder(int batch = 0) const;
    QString defaultFolder() const;
    QStringList rowNames() const;
    void verifyDefaultFolder() const;

    // One server for the whole case; each test starts it with its own rules and cleanup stops it.
    LoopbackSchemaServer m_server;
    // Holds the files the server sends, one per name of the site's list.
    QTemporaryDir m_source;
    // The URL path of the site, which prefixes every file rule.
    QString m_basePath;
    // Chosen once in initTestCase; every test's site and server use it.
    quint16 m_port = 0;
    std::unique_ptr<QTemporaryDir> m_tmp;
    // TMPDIR as it was before the tests, restored by cleanup after each test overrides it.
    QByteArray m_previousTmp;
    std::unique_ptr<FileChooserModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Records the model's signals by name with their arguments; the checks and helpers read from
    // it.
    ModelSignalRecorder* m_recorder = nullptr;
};

void TestSchemaDownload::initTestCase()
{
    m_port = LoopbackSchemaServer::freePort();
    // freePort returns 0 when no port could be found.
    QVERIFY2(m_port != 0, "no free port on 127.0.0.1");
    QVERIFY2(m_server.prepareTrust(), qPrintable(m_server.lastError()));
    QVERIFY(m_source.isValid());
    m_basePath = QUrl(loopbackSchemaSite(m_port).baseUrl).path();
    for (const QString& name : loopbackSchemaSite(m_port).fileNames) {
        QFile file(m_source.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file holds only a comment naming it, so every file is small and has its own
        // content.
        file.write("<!-- " + name.toUtf8() + " -->\n");
    }
    m_previousTmp = qgetenv("TMPDIR");
}

void TestSchemaDownload::init()
{
    // Each test watches the temporary folders in a system temporary folder of its own.
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Set before the model exists, so the temporary folders of its downloads land under m_tmp,
    // which the checks inspect.
    qputenv("TMPDIR", m_tmp->path().toUtf8());
    m_model = std::make_unique<FileChooserModel>();
    m_model->setDefaultSchemaFolder(defaultSchemaFolder());
    m_model->setSchemaSite(loopbackSchemaSite(m_port));
    // Any breach of the item-model contract during a test fails that test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Attached only after the setup calls, so the recording starts with the signals of the
    // download itself.
    m_recorder = new ModelSignalRecorder(m_model.get());
}

void TestSchemaDownload::cleanup()
{
    // The tester goes before the model it watches. The model goes before m_tmp, because destroying
    // the model removes its download folder.
    m_tester.reset();
    m_model.reset();
    m_server.stop();
    // TMPDIR is restored before the per-test folder it pointed to is deleted.
    qputenv("TMPDIR", m_previousTmp);
    m_tmp.reset();
}

QString TestSchemaDownload::networkFolder(int batch) const
{
    QStringList folders;
    // Each curDirChanged argument has the form "folder|source"; only the folders entered as
    // Network count.
    for (const QString& change : m_recorder->argumentsOf("curDirChanged")) {
        if (change.endsWith("|Network"))
            folders.append(change.section('|', 0, 0));
    }
    // value() yields an empty string when fewer batches than asked for were entered.
    return folders.value(batch);
}

QString TestSchemaDownload::defaultFolder() const
{
    // Native separators, because pwd() is compared with this value as it is.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/data_schemas");
}

QStringList TestSchemaDownload::rowNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->index(row, 0).data().toString());
    return names;
}

void TestSchemaDownload::verifyDefaultFolder() const
{
    QCOMPARE(m_model->pwd(), defaultFolder());
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Bundled);
    // The last folder change must name the bundled folder with the Bundled source.
    QCOMPARE(m_recorder->argumentsOf("curDirChanged").constLast(), defaultFolder() + "|Bundled");
    // The fixture names in the order the model shows them, whatever their case.
    QCOMPARE(rowNames(), (QStringList{"alpha.xsd", "Beta.xsd", "gamma.xsd", "UPPER.XSD"}));
}

void TestSchemaDownload::allSchemasArrive()
{
    // The first file of the list arrives last: rows follow arrival, not the list.
    const QStringList names = loopbackSchemaSite(m_port).fileNames;
    // Only the first file of the list is delayed, by 700, so it arrives after all the others.
    QVERIFY(m_server.start(m_port, m_source.path(), {rule(names[0], "delay:700")}));
    QVERIFY(m_model->downloadSchemas());
    const QString folder = networkFolder();
    // The batch folder is made under this test's TMPDIR.
    QVERIFY(folder.startsWith(m_tmp->path()));
    // The list empties, progress restarts, and the new folder is entered as Network, empty
    // until the files arrive.
    const QStringList started = {"filesSelectedChanged",
                                 "fileCountChanged",
                                 "curDirChanged",
                                 "displayPathChanged",
                                 "networkDownloadProgressChanged",
                                 "downloadStarted",
                                 "displayPathChanged",
                                 "curDirChanged",
                                 "filesSelectedChanged",
                                 "fileCountChanged",
                                 "selectedNewFiles"};
    // The exact order of signals emitted while downloadSchemas runs, before any file has arrived.
    QCOMPARE(m_recorder->names(), started);
    QCOMPARE(m_model->getDisplayPath(), loopbackSchemaSite(m_port).displayAddress);
    QCOMPARE(m_model->pwd(), folder);

    // Waits up to 20 s for the batch to finish.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 20000);
    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), QStringList{"true"});
    QVERIFY(m_recorder->argumentsOf("networkError").isEmpty());
    QCOMPARE(m_model->getDataSource(), FileChooserModel::Network);
    QCOMPARE(m_model->pwd(), folder);
    // Every file is saved under its own name and nothing else is in the folder.
    QCOMPARE(fileNamesIn(folder), names);
    QCOMPARE(m_model->rowCount(), names.size());
    // The delayed file is the last row.
    QCOMPARE(rowNames().constLast(), names[0]);
    // FilePathRole gives the absolute path inside the batch folder.
    QCOMPARE(m_model->index(0, 0).data(FileChooserModel::FilePathRole).toString(),
             QDir(folder).absoluteFilePath(rowNames().constFirst()));
    // A downloaded list is shown, not selected.
    QCOMPARE(m_model->fileCount(), 0);

    const QStringList progress = m_recorder->argumentsOf("networkDownloadProgressChanged");
    // One report at 0 and then one per file.
    QCOMPARE(progress.size(), names.size() + 1);
    double expected = 0;
    // Each report adds 1/n; with 4 files the reports are 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < progress.size(); ++i) {
        QCOMPARE(progress[i].toDouble(), expected);
        expected += 1.0 / names.size();
    }
    QVERIFY(qFuzzyCompare(m_model->networkDownloadProgress(), 1.0));
    // The first batch makes no request for "/".
    QVERIFY(!m_server.requests().contains("/"));

    m_tester.reset();
    // Destroying the model deletes the batch folder; the tester must go first.
    m_model.reset();
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSchemaDownload::failedSchema_data()
{
    QTest::addColumn<QString>("action");
    // An empty message column means only the prefix naming brex.xsd is checked.
    QTest::addColumn<QString>("message"); // empty: any reason for brex.xsd
    QTest::newRow("missing") << "status:404" << QString();
    // A server that never stops sending: the set must not wait for it, nor keep what it sent.
    QTest::newRow("endless")
        << "chunked:endless"
        << QStringLiteral("Ошибка загрузки файла brex.xsd: файл больше 16 МБ, загрузка прервана");
}

void TestSchemaDownload::failedSchema()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    // Only brex.xsd misbehaves; every other file is served normally.
    QVERIFY(m_server.start(m_port, m_source.path(), {rule("brex.xsd", action)}));
    QVERIFY(m_model->downloadSchemas());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 20000);

    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), QStringList{"false"});
    const QStringList errors = m_recorder->argumentsOf("networkError");
    // Exactly one error, even for a server that keeps sending.
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith("Ошибка загрузки файла brex.xsd: "));
    if (!message.isEmpty())
        QCOMPARE(errors[0], message);
    QStringList kept = loopbackSchemaSite(m_port).fileNames;
    kept.removeOne("brex.xsd");
    // The files that arrived stay in the batch folder even though the batch failed.
    QCOMPARE(fileNamesIn(networkFolder()), kept);
    verifyDefaultFolder();
    // The fall-back to the default folder follows the completion.
    const QStringList names = m_recorder->names();
    QCOMPARE(names.mid(names.indexOf("downloadComplete") + 1),
             (QStringList{"displayPathChanged", "curDirChanged", "filesSelectedChanged",
                          "fileCountChanged", "selectedNewFiles"}));
}

void TestSchemaDownload::secondDownloadWithServerDown()
{
    QVERIFY(m_server.start(m_port, m_source.path()));
    QVERIFY(m_model->downloadSchemas());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 20000);
    // The server goes down only after the first batch is complete.
    m_server.stop();
    // Clearing the recorder makes the counts below cover only the second attempt.
    m_recorder->clear();

    // The failure is reported before the call returns: false, the connection error, and no start
    // or completion.
    QVERIFY(!m_model->downloadSchemas());
    QCOMPARE(m_recorder->argumentsOf("networkError"), QStringList{connectionLost});
    QCOMPARE(m_recorder->count("downloadStarted"), 0);
    QCOMPARE(m_recorder->count("downloadComplete"), 0);
    // Left empty for the caller to choose; the folder of the batch that never started is gone.
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->pwd().isEmpty());
    // Only the first batch's folder is left in the temporary folder.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestSchemaDownload::cancelInTheMiddle()
{
    QVERIFY(m_server.start(m_port, m_source.path(),
                           {rule("crew.xsd", "hang"), rule("ipd.xsd", "hang")}));
    QVERIFY(m_model->downloadSchemas());
    const int total = loopbackSchemaSite(m_port).fileNames.size();
    // Waits until every file except the two hanging ones has been shown.
    QTRY_COMPARE_WITH_TIMEOUT(m_model->rowCount(), total - 2, 20000);
    QCOMPARE(m_recorder->count("downloadComplete"), 0);

    m_model->cancelDownload();
    // Every transfer has ended and been let go: nothing more can be reported.
    QTRY_VERIFY(m_model->findChildren<QNetworkReply*>().isEmpty());
    // Cancelling completes the batch once, as failed, with no error message.
    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), QStringList{"false"});
    QVERIFY(m_recorder->argumentsOf("networkError").isEmpty());
    // Files already received stay where they were saved.
    QCOMPARE(fileNamesIn(networkFolder()).size(), total - 2);
    verifyDefaultFolder();
}

void TestSchemaDownload::requestDuringBatch()
{
    QVERIFY(m_server.start(m_port, m_source.path(), {rule("rdf.xsd", "delay:500")}));
    QVERIFY(m_model->downloadSchemas());
    // A second request made while a batch runs returns true, but it starts nothing yet.
    QVERIFY(m_model->downloadSchemas());
    QCOMPARE(m_recorder->count("downloadStarted"), 1);

    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 2, 30000);
    const QStringList names = m_recorder->names();
    const int firstEnd = names.indexOf("downloadComplete");
    // The remembered batch starts only after the first has completed.
    QCOMPARE(names.lastIndexOf("downloadStarted") > firstEnd, true);
    QCOMPARE(m_recorder->count("downloadStarted"), 2);
    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), (QStringList{"true", "true"}));
    // Each batch gets a folder of its own, and each folder holds the full set of files.
    QVERIFY(networkFolder(0) != networkFolder(1));
    QCOMPARE(fileNamesIn(networkFolder(0)).size(), loopbackSchemaSite(m_port).fileNames.size());
    QCOMPARE(fileNamesIn(networkFolder(1)).size(), loopbackSchemaSite(m_port).fileNames.size());
    // The model ends in the second batch's folder.
    QCOMPARE(m_model->pwd(), networkFolder(1));
    QCOMPARE(m_model->rowCount(), loopbackSchemaSite(m_port).fileNames.size());
    // Only the remembered batch tests the connection by requesting "/".
    QCOMPARE(m_server.requests().count("/"), 1);
}

void TestSchemaDownload::rememberedRequestThatCannotStart()
{
    // The connection test of the remembered batch fails; the first batch does not test.
    QVERIFY(
        m_server.start(m_port, m_source.path(), {rule("rdf.xsd", "delay:500"), "/=status:503"}));
    QVERIFY(m_model->downloadSchemas());
    QVERIFY(m_model->downloadSchemas());
    // The first batch completes; the remembered one fails its connection test and never starts.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 20000);
    // Every transfer has ended and been let go: nothing more can be reported.
    QTRY_VERIFY(m_model->findChildren<QNetworkReply*>().isEmpty());

    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), QStringList{"true"});
    QCOMPARE(m_recorder->argumentsOf("networkError"), QStringList{connectionLost});
    QCOMPARE(m_recorder->count("downloadStarted"), 1);
    // Even after a successful batch, the failed start falls back to the default folder.
    verifyDefaultFolder();
}

void TestSchemaDownload::stalledServer()
{
    QVERIFY(m_server.start(m_port, m_source.path(), {rule("schedul.xsd", "hang")}));
    QVERIFY(m_model->downloadSchemas());
    // The downloader exists only once a batch has started, as a child of the model.
    auto* downloader = m_model->findChild<HttpsFileDownloader*>();
    QVERIFY(downloader);
    // Shortened so the hanging file is given up well within the wait below.
    downloader->setStallTimeout(700);

    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 15000);
    // Every transfer has ended and been let go: nothing more can be reported.
    QTRY_VERIFY(m_model->findChildren<QNetworkReply*>().isEmpty());
    QCOMPARE(m_recorder->argumentsOf("downloadComplete"), QStringList{"false"});
    // A stall is reported with the same message as a lost connection.
    QCOMPARE(m_recorder->argumentsOf("networkError"), QStringList{connectionLost});
    verifyDefaultFolder();
}

void TestSchemaDownload::temporaryFolderCannotBeMade()
{
    QVERIFY(m_server.start(m_port, m_source.path()));
    // A plain file where the temporary folders should go.
    QFile blocker(m_tmp->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // TMPDIR now names a plain file, so no folder can be made inside it.
    qputenv("TMPDIR", blocker.fileName().toUtf8());
    QVERIFY(!m_model->downloadSchemas());
    // The only thing recorded is the error event: no folder change, start or progress.
    QCOMPARE(m_recorder->events(),
             QStringList{"error:Ошибка загрузки схем: невозможно создать временную папку"});
    // The request fails before any request reaches the server.
    QVERIFY(m_server.requests().isEmpty());

    // The failed attempt leaves no download behind that would swallow the next request.
    qputenv("TMPDIR", m_tmp->path().toUtf8());
    QVERIFY(m_model->downloadSchemas());
    QCOMPARE(m_recorder->count("downloadStarted"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count("downloadComplete"), 1, 20000);
}

// Needs no GUI application; the main creates only a core application.
QTEST_GUILESS_MAIN(TestSchemaDownload)

#include "tst_schemadownload.moc"
