/*
 * Qt Test case for XmlComponent's export of a validation report to an Excel workbook. One
 * component is built for the whole run, with a stub path dialog that counts its calls and returns
 * whatever path the current test set. init gives each test a fresh temporary folder and reruns
 * validation over three fixture documents, so every test starts with three results and no saved
 * report. Each test then calls saveAs and checks the return value, reportSaved, error signals, the
 * files left in the folder and the cells read back through WorkbookContents.
 */
#include "FixtureRun.h"
#include "UnprivilegedFileAccess.h"
#include "WorkbookContents.h"
#include "app/XmlComponent.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_XmlComponentReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chosenName_data();
    void chosenName();
    void workbookOfRun();
    void saveTwice();
    void failedWriteKeepsState();
    void withoutResults();

private:
    // Saves through the controller as if the user had typed name into the dialog.
    bool saveAs(const QString& name);

    // Created once in initTestCase with this test object as QObject parent, so it lives across all
    // tests.
    XmlComponent* m_component = nullptr;
    // Replaced in every init, which destroys the previous folder and its contents.
    QScopedPointer<QTemporaryDir> m_dir;
    // Path the stub dialog returns; an empty string acts as a cancelled dialog.
    QString m_chosen;
    // Counts dialog invocations since the last init, which zeroes it.
    int m_dialogShown = 0;
};

void tst_XmlComponentReport::initTestCase()
{
    m_component = new XmlComponent(FixtureRun::schemaDir(), this);
    // The lambda captures this, so it reads m_chosen at the moment of each save rather than when
    // it is installed.
    m_component->setReportPathDialog([this] {
        ++m_dialogShown;
        return m_chosen;
    });
}

void tst_XmlComponentReport::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_dialogShown = 0;
    // The spy is attached before reset and runValidation so completion is recorded; the 60000 ms
    // bound fails the test instead of hanging it.
    QSignalSpy complete(m_component, &XmlComponent::validationComplete);
    // Clears state left by the previous test, such as a saved report, which the reportSaved check
    // below relies on.
    m_component->reset();
    m_component->runValidation(
        FixtureRun::documents({QStringLiteral("conforming.xml"), QStringLiteral("two_errors.xml"),
                               QStringLiteral("broken.xml")}));
    QVERIFY(complete.wait(60000));
    QVERIFY(!m_component->reportSaved());
}

bool tst_XmlComponentReport::saveAs(const QString& name)
{
    // Relative names resolve inside the temporary folder, so "locked/report.xlsx" becomes
    // <dir>/locked/report.xlsx.
    m_chosen = name.isEmpty() ? QString() : m_dir->filePath(name);
    // The document folder passed here is what the workbook shows in row 6.
    return m_component->saveReportToExcel(FixtureRun::documentDir());
}

void tst_XmlComponentReport::chosenName_data()
{
    // typed is the name given to the dialog, written is the one file expected afterwards (empty
    // for none), and message is the expected error text (empty for no error).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");

    QTest::newRow("xlsx") << QStringLiteral("report.xlsx") << QStringLiteral("report.xlsx")
                          << QString();
    // A name without a suffix is saved with .xlsx appended.
    QTest::newRow("without suffix")
        << QStringLiteral("report") << QStringLiteral("report.xlsx") << QString();
    QTest::newRow("xls") << QStringLiteral("report.xls") << QStringLiteral("report.xls")
                         << QString();
    QTest::newRow("txt") << QStringLiteral("report.txt") << QString()
                         << QStringLiteral("Ошибка. Формат .txt не поддерживается");
    // Suffix matching is case sensitive: "REPORT.XLSX" is rejected as an unsupported format.
    QTest::newRow("upper-case suffix") << QStringLiteral("REPORT.XLSX") << QString()
                                       << QStringLiteral("Ошибка. Формат .XLSX не поддерживается");
    // Cancelling yields no file, no error signal and a false return.
    QTest::newRow("dialog cancelled") << QString() << QString() << QString();
}

void tst_XmlComponentReport::chosenName()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, message);

    QSignalSpy errors(m_component, &XmlComponent::error);
    const bool saved = saveAs(typed);

    // The dialog is asked exactly once, even when the name is rejected or cancelled.
    QCOMPARE(m_dialogShown, 1);
    QCOMPARE(saved, !written.isEmpty());
    QCOMPARE(m_component->reportSaved(), saved);
    QCOMPARE(errors.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(errors.at(0).at(0).toString(), message);

    // Only files are listed, so the folder must hold exactly the expected file, and a rejected
    // name must leave nothing behind.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    if (saved) {
        const WorkbookContents book = WorkbookContents::read(m_dir->filePath(written));
        QVERIFY2(book.ok(), qPrintable(book.failure()));
        // Three document rows, one per fixture document loaded in init.
        QCOMPARE(book.documentRows(), 3);
    }
}

void tst_XmlComponentReport::workbookOfRun()
{
    QVERIFY(saveAs(QStringLiteral("run.xlsx")));
    const WorkbookContents book =
        WorkbookContents::read(m_dir->filePath(QStringLiteral("run.xlsx")));
    QVERIFY2(book.ok(), qPrintable(book.failure()));

    QCOMPARE(book.text(6, 1),
             QStringLiteral("• Расположение электронных документов: ") + FixtureRun::documentDir());
    QCOMPARE(book.text(7, 1),
             QStringLiteral("• Схемы данных: пользовательские: ") + FixtureRun::schemaDir());

    // Reports keep the order passed to runValidation, so reports 0, 1 and 2 map to rows 9, 10 and
    // 11.
    const QVector<FileValidationReport>& reports = m_component->currentReports();
    QCOMPARE(reports.size(), 3);
    QCOMPARE(book.documentRows(), reports.size());

    QCOMPARE(book.text(9, 1), QStringLiteral("conforming.xml"));
    QCOMPARE(book.text(9, 2), QStringLiteral("report.xsd"));
    QCOMPARE(book.text(9, 3), QStringLiteral("Соответствует"));
    QCOMPARE(book.text(9, 4), QStringLiteral("0"));
    QCOMPARE(book.text(9, 5), QStringLiteral("-"));

    const FileValidationReport& twoErrors = reports.at(1);
    QCOMPARE(twoErrors.findings.size(), 2);
    QCOMPARE(book.text(10, 1), QStringLiteral("two_errors.xml"));
    QCOMPARE(book.text(10, 3), QStringLiteral("Не соответствует"));
    QCOMPARE(book.text(10, 4), QStringLiteral("2"));
    // Every finding that has a line names it.
    QCOMPARE(book.text(10, 5), QStringLiteral("1. Строка %1: %2\n2. Строка %3: %4\n")
                                   .arg(twoErrors.findings.at(0).getLine())
                                   .arg(twoErrors.findings.at(0).getMsg())
                                   .arg(twoErrors.findings.at(1).getLine())
                                   .arg(twoErrors.findings.at(1).getMsg()));
    QCOMPARE(book.text(10, 6), QStringLiteral("Не соответствует: 2"));

    QCOMPARE(book.text(11, 1), QStringLiteral("broken.xml"));
    QCOMPARE(book.text(11, 3), QStringLiteral("Документ не соответствует спецификации XML и не "
                                              "может быть корректно проверен на соответствие "
                                              "схеме данных"));
    // The count and the findings of the parser that gave up on it.
    const FileValidationReport& broken = reports.at(2);
    // The count is taken from the report itself, since the test does not fix how many findings the
    // parser gives for broken.xml.
    QCOMPARE(book.text(11, 4), QString::number(broken.errorCount()));
    QVERIFY(book.text(11, 5).startsWith(QStringLiteral("1. ")));
    QVERIFY2(book.text(11, 6).startsWith(QStringLiteral("Не проверено: Некорректная структура")),
             qPrintable(book.text(11, 6)));
}

void tst_XmlComponentReport::saveTwice()
{
    const QString path = m_dir->filePath(QStringLiteral("twice.xlsx"));
    QVERIFY(saveAs(QStringLiteral("twice.xlsx")));
    QVERIFY(m_component->reportSaved());
    {
        // Replaces the saved workbook with non-workbook bytes, so the second save must overwrite
        // an unreadable file.
        QFile spoiled(path);
        QVERIFY(spoiled.open(QIODevice::WriteOnly));
        spoiled.write("overwritten by someone else");
    }
    QVERIFY(saveAs(QStringLiteral("twice.xlsx")));
    QVERIFY(m_component->reportSaved());
    // Each save asks for a path again, even for the same name.
    QCOMPARE(m_dialogShown, 2);
    const WorkbookContents book = WorkbookContents::read(path);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.text(9, 1), QStringLiteral("conforming.xml"));
}

void tst_XmlComponentReport::failedWriteKeepsState()
{
    // Owner keeps full access to the temporary folder while others get read and execute.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
    // "locked" grants nobody write access, so creating a file inside it must fail.
    QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("locked")),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther));
    QSignalSpy errors(m_component, &XmlComponent::error);

    bool saved = true;
    {
        // The save runs while this object is alive; it is destroyed at the closing brace before
        // the checks.
        const UnprivilegedFileAccess unprivileged;
        saved = saveAs(QStringLiteral("locked/report.xlsx"));
    }
    QVERIFY(!saved);
    QVERIFY(!m_component->reportSaved());
    QCOMPARE(errors.count(), 1);
    const QString locked = m_dir->filePath(QStringLiteral("locked"));
    // The message names both the full target file and the folder lacking write permission.
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Ошибка записи файла отчёта %1/report.xlsx.\nПричина: нет прав на "
                            "запись в папку %1.")
                 .arg(locked));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("locked/report.xlsx"))));

    // A saved report stays saved when a later save fails.
    QVERIFY(saveAs(QStringLiteral("report.xlsx")));
    // "missing" is never created, so this save fails and emits the second error.
    QVERIFY(!saveAs(QStringLiteral("missing/report.xlsx")));
    QVERIFY(m_component->reportSaved());
    QCOMPARE(errors.count(), 2);
}

void tst_XmlComponentReport::withoutResults()
{
    // With results cleared the save still succeeds and writes a workbook with no document rows.
    m_component->clearResults();
    QVERIFY(saveAs(QStringLiteral("empty.xlsx")));
    const WorkbookContents book =
        WorkbookContents::read(m_dir->filePath(QStringLiteral("empty.xlsx")));
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.documentRows(), 0);
    // Row 8, just above the first document row, keeps borders on all four sides in columns 1 to 5
    // even when empty.
    for (int column = 1; column <= 5; ++column)
        QCOMPARE(book.borderSignature(8, column), QStringLiteral("LRTB"));
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(tst_XmlComponentReport)
#include "tst_XmlComponentReport.moc"
