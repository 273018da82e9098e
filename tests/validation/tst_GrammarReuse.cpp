/*
 * Checks that sharing grammars, keeping them in a store folder and loading them ahead leave every
 * signal XmlValidationWorker emits as it is when each document loads its own schema on one job.
 * validate builds a fresh worker, records each errorsForFile, complete and error signal as a line
 * of text in a Run, and starts the run through startRun, which repeats what the controller sends
 * before every run. initTestCase writes the document set once, and each data row is compared line
 * by line against a reference run. Two further tests use their own scratch folders: one checks
 * that an edited schema is read again in the next run, the other that choosing a folder fills the
 * store before any run and stops when another folder is chosen.
 */
#include "DetachedWorkTestMain.h"
#include "TestDocuments.h"
#include "validation/DetachedWork.h"
#include "validation/Verdict.h"
#include "validation/XmlValidationWorker.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Sharing each schema's grammar between documents and threads, keeping it on disk and loading it
// ahead must not change anything the user sees: the same reports, summary lines, messages and
// signal order as loading the schema for every document, one document after the other. The
// worker is driven on the test's thread, told what the controller tells it before each run.
class tst_GrammarReuse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameResultsAsLoadingPerDocument_data();
    void sameResultsAsLoadingPerDocument();
    void editedSchemaIsReadAfreshInTheNextRun();
    void chosenFolderIsLoadedAhead();

private:
    // Everything one run emitted. events has one line per signal and, at completion, one verdict
    // sentence per report, so any change in order shows up as a mismatch; reports keeps the full
    // reports for describe.
    struct Run
    {
        QStringList events;
        QVector<FileValidationReport> reports;
    };
    static Run validate(const QString& schemaDir, const QStringList& files,
                        const ValidationOptions& options);
    // What the controller sends the worker at the start of every run.
    static void startRun(XmlValidationWorker& worker, const QString& schemaDir,
                         const ValidationOptions& options, const QStringList& files);

    TestDocuments m_docs;
    QStringList m_files;
};

namespace {

// Flattens a report into text, so a failed QCOMPARE shows which part differs: file, schema, where
// the schema came from, structure flag, conformance, error count, then one line per finding with
// place, level and message.
QString describe(const FileValidationReport& report)
{
    QStringList lines{report.filename,
                      report.schema,
                      QString::number(report.schemaSource),
                      report.xmlStructureError ? "structure" : "-",
                      report.conforms() ? "conforms" : "does not conform",
                      QString::number(report.errorCount())};
    for (const Finding& e : report.findings) {
        lines << QStringLiteral("%1:%2:%3 [%4] %5")
                     .arg(e.getFilename())
                     .arg(e.getLine())
                     .arg(e.getCol())
                     .arg(e.getLevel())
                     .arg(e.getMsg());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void tst_GrammarReuse::startRun(XmlValidationWorker& worker, const QString& schemaDir,
                                const ValidationOptions& options, const QStringList& files)
{
    // Reset first, then folder, options and files, in the order the controller sends them at the
    // start of each run.
    worker.reset();
    worker.setXsdDir(schemaDir, SchemaSource::Local);
    worker.setOptions(options);
    worker.run(files);
}

tst_GrammarReuse::Run tst_GrammarReuse::validate(const QString& schemaDir, const QStringList& files,
                                                 const ValidationOptions& options)
{
    Run run;
    // The worker lives only for this call, so nothing is shared in memory between two calls; only
    // a store folder set in the options carries grammars from one call to the next.
    XmlValidationWorker worker;
    // The folder is chosen first, with the options in force; loading ahead starts there.
    worker.setOptions(options);
    worker.setXsdDir(schemaDir, SchemaSource::Local);
    // Only the file name goes into the event line; the whole report is kept for describe.
    connect(&worker, &XmlValidationWorker::errorsForFile, [&run](const FileValidationReport& r) {
        run.reports << r;
        run.events << QStringLiteral("report ") + QFileInfo(r.filename).fileName();
    });
    connect(&worker, &XmlValidationWorker::complete, [&run](const QVector<Finding>& runFindings) {
        // The structure flag of the completion line comes from the reports gathered so far, and
        // each report's verdict sentence follows, so the summary lines are compared as well.
        const bool xmlStructureError =
            std::any_of(run.reports.cbegin(), run.reports.cend(),
                        [](const FileValidationReport& r) { return r.xmlStructureError; });
        run.events << QStringLiteral("complete, structure error: %1, run findings: %2")
                          .arg(xmlStructureError)
                          .arg(runFindings.size());
        for (const FileValidationReport& report : qAsConst(run.reports))
            run.events << Verdict::sentence(report, {CheckKind::schema()});
    });
    connect(&worker, &XmlValidationWorker::error,
            [&run](const QString& text) { run.events << QStringLiteral("error ") + text; });
    // run is returned as soon as startRun returns, so a Run holds only what was emitted during
    // this call.
    startRun(worker, schemaDir, options, files);
    return run;
}

void tst_GrammarReuse::initTestCase()
{
    // Writes a document and appends its path to m_files, so the list keeps the order of the calls
    // below.
    const auto doc = [this](const QString& name, const QByteArray& bytes) {
        m_files << m_docs.write(name, bytes);
    };
    // Each document brings one outcome: it conforms, it does not conform, it is malformed, it is
    // missing, it has no schema hint, its schema is unknown or fails to load, its schema is given
    // by address, it imports by name, it refers to a remote DTD, or it hits a reader error.
    doc("01 ok.xml", TestDocuments::dmodule("doc.xsd"));
    doc("02 mismatch.xml", TestDocuments::dmodule("doc.xsd", "<para/><bad/>"));
    doc("03 broken.xml", "<dmodule><title></dmodule>");
    // Only the path is added and no file is written, so the worker meets a file that does not
    // exist.
    m_files << m_docs.path(QStringLiteral("04 missing.xml"));
    doc("05 no schema.xml", "<dmodule kind=\"descript\"><title/></dmodule>");
    doc("06 unknown schema.xml", TestDocuments::dmodule("sb.xsd"));
    doc("07 schema fails to load.xml", TestDocuments::dmodule("broken.xsd"));
    doc("08 by address.xml", TestDocuments::dmodule("https://example.ru/doc.xsd"));
    doc("09 import by name.xml",
        TestDocuments::dmodule("remote-by-name.xsd", "<e:note xmlns:e=\"urn:zorvane:ext\"/>"));
    doc("10 remote dtd.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule SYSTEM \"http://127.0.0.1:9/d.dtd\">\n"
        "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\"><title/></dmodule>\n");
    doc("11 reader error.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [<!ENTITY e SYSTEM \"e.ent\">]>\n"
        "<dmodule>&e;</dmodule>\n");
    // The external entity that document 11 refers to; it is written but not added to the list.
    m_docs.write(QStringLiteral("e.ent"), "<title>x</title>");
    doc("12 schema fails again.xml", TestDocuments::dmodule("broken.xsd", "<title/><para/>"));
    // A non-ASCII file name with content encoded as windows-1251, as its own declaration says.
    doc("13 документ.xml",
        TestDocuments::encoded(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                                              "<pm xmlns:xsi=\"http://www.w3.org/2001/"
                                              "XMLSchema-instance\" xsi:noNamespaceSchemaLocation"
                                              "=\"doc.xsd\" kind=\"proced\"><title>Ёж</title>"
                                              "<оглавление/></pm>"),
                               "windows-1251"));
    doc("14 blocked import.xml", TestDocuments::dmodule("remote-missing.xsd"));
    doc("15 schema with an error.xml", TestDocuments::dmodule("undefined-type.xsd"));
    doc("16 hint outside the folder.xml",
        "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"doc.xsd\" xsi:schemaLocation=\"urn:x ../x.xsd\" "
        "kind=\"descript\"><title/></dmodule>");
    doc("17 schema with an error again.xml",
        TestDocuments::dmodule("undefined-type.xsd", "<title/><para/>"));
    doc("18 DTD missing.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule SYSTEM \"absent.dtd\">\n"
        "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\"><title/></dmodule>\n");
    doc("19 namespace fault only.xml", TestDocuments::dmodule("doc.xsd", "<x:para/>"));
    // The last document three more times, then the first two in turn three times, so schemas come
    // back after others have been loaded. That makes 28 entries in all.
    for (int i = 0; i < 3; ++i) // the same schemas again, after others
        m_files << m_files.last();
    for (int i = 0; i < 3; ++i)
        m_files << m_files.first() << m_files.at(1);
}

// Shared grammars, grammars kept on disk (written by one run, read by the next) and grammars
// loaded ahead all give what loading each document's schema for it alone gives.
void tst_GrammarReuse::sameResultsAsLoadingPerDocument_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("share");
    QTest::addColumn<bool>("store");
    QTest::addColumn<bool>("ahead");
    // The reference is always one job with no sharing; every row must match it, whatever the jobs,
    // store or loading ahead.
    QTest::newRow("shared, one job") << 1 << true << false << false;
    QTest::newRow("shared, two jobs") << 2 << true << false << false;
    QTest::newRow("shared, four jobs") << 4 << true << false << false;
    QTest::newRow("per document, two jobs") << 2 << false << false << false;
    QTest::newRow("stored, one job") << 1 << true << true << false;
    QTest::newRow("stored, four jobs") << 4 << true << true << false;
    QTest::newRow("loaded ahead, two jobs") << 2 << true << false << true;
    QTest::newRow("stored and loaded ahead, two jobs") << 2 << true << true << true;
}

void tst_GrammarReuse::sameResultsAsLoadingPerDocument()
{
    QFETCH(int, jobs);
    QFETCH(bool, share);
    QFETCH(bool, store);
    QFETCH(bool, ahead);

    // The reference run. It must yield one report per listed file, including the missing one and
    // the repeated ones.
    ValidationOptions reference;
    reference.jobs = 1;
    reference.shareGrammars = false;
    const Run expected = validate(TestDocuments::schemaDir(), m_files, reference);
    QCOMPARE(expected.reports.size(), m_files.size());

    // A fresh store folder for each row, so a stored row starts empty and only its first run
    // writes entries.
    QTemporaryDir cache;
    ValidationOptions options;
    options.jobs = jobs;
    options.shareGrammars = share;
    options.loadSchemasAhead = ahead;
    if (store)
        options.grammarStoreDir = cache.path();
    // With a store, the first run writes it and the second reads it.
    for (int run = 0; run < (store ? 2 : 1); ++run) {
        const Run actual = validate(TestDocuments::schemaDir(), m_files, options);
        // Events hold the order of reports, completion and summary lines, so a run that reports in
        // a different order fails here before any report is compared.
        QCOMPARE(actual.events, expected.events);
        QCOMPARE(actual.reports.size(), expected.reports.size());
        for (int i = 0; i < expected.reports.size(); ++i)
            QCOMPARE(describe(actual.reports.at(i)), describe(expected.reports.at(i)));
        if (store)
            QVERIFY(!QDir(cache.path()).entryList({QStringLiteral("*.grammar")}).isEmpty());
    }
}

void tst_GrammarReuse::editedSchemaIsReadAfreshInTheNextRun()
{
    TestDocuments scratch;
    // The attribute type is filled in from %1: with string, 'descript' conforms; with integer, the
    // same value is one mismatch.
    const QString schema = QStringLiteral(
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"dmodule\">"
        "<xs:complexType><xs:attribute name=\"kind\" type=\"xs:%1\"/></xs:complexType>"
        "</xs:element></xs:schema>");
    scratch.write(QStringLiteral("s/doc.xsd"), schema.arg("string").toUtf8());
    const QString doc = scratch.write(
        QStringLiteral("d.xml"), "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\"/>");

    const QString folder = scratch.path(QStringLiteral("s"));
    const ValidationOptions options;
    XmlValidationWorker worker;
    worker.setXsdDir(folder, SchemaSource::Local);
    QStringList summaries;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&summaries](const FileValidationReport& r) {
                summaries << Verdict::sentence(r, {CheckKind::schema()});
            });
    // Two runs on one worker, the first checking the document twice, so that any grammar kept
    // between them is there when the schema is edited.
    startRun(worker, folder, options, {doc, doc});
    QCOMPARE(summaries.size(), 2);
    QCOMPARE(summaries.first(), QStringLiteral("Файл d.xml соответствует схеме"));

    // The folder's schema is rewritten between runs. The third summary must report one mismatch,
    // which it can only do if the schema is read again rather than taken from the first run.
    scratch.write(QStringLiteral("s/doc.xsd"), schema.arg("integer").toUtf8());
    startRun(worker, folder, options, {doc});
    QCOMPARE(summaries.size(), 3);
    QCOMPARE(summaries.last(), QStringLiteral("Несоответствий схеме в файле d.xml: 1"));
}

// Choosing a schema folder loads its schemas before any run; choosing another one meanwhile
// stops loading the first.
void tst_GrammarReuse::chosenFolderIsLoadedAhead()
{
    TestDocuments scratch;
    QTemporaryDir store;
    // Twenty schemas that take a while each, and a small folder chosen after them.
    QByteArray slow = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
    // Four hundred complex types with varied maxOccurs make each copy slow to compile; all twenty
    // files hold the same text.
    for (int t = 0; t < 400; ++t) {
        slow += QStringLiteral("<xs:complexType name=\"t%1\"><xs:sequence><xs:element "
                               "name=\"a\" type=\"xs:string\" maxOccurs=\"%2\"/><xs:element "
                               "name=\"b\" type=\"xs:int\" minOccurs=\"0\" maxOccurs=\"40\"/>"
                               "</xs:sequence></xs:complexType>")
                    .arg(t)
                    .arg(t % 30 + 1)
                    .toUtf8();
    }
    slow += "<xs:element name=\"dmodule\" type=\"t0\"/></xs:schema>";
    for (int i = 0; i < 20; ++i)
        scratch.write(QStringLiteral("slow/s%1.xsd").arg(i), slow);
    const QByteArray small = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                             "<xs:element name=\"dmodule\"/></xs:schema>";
    scratch.write(QStringLiteral("small/a.xsd"), small);
    scratch.write(QStringLiteral("small/b.xsd"), small);

    // No run is ever started here, so every entry that appears in the store comes from loading
    // ahead after setXsdDir.
    ValidationOptions options;
    options.grammarStoreDir = store.path();
    options.loadSchemasAhead = true;
    XmlValidationWorker worker;
    worker.setOptions(options);
    const auto entries = [&store] {
        return QDir(store.path()).entryList({QStringLiteral("*.grammar")}).size();
    };

    worker.setXsdDir(scratch.path(QStringLiteral("small")), SchemaSource::Local);
    // Choosing the small folder alone must fill the store with its two schemas.
    QTRY_COMPARE(entries(), 2);

    worker.setXsdDir(scratch.path(QStringLiteral("slow")), SchemaSource::Local);
    // As soon as one slow entry exists the folder goes back to small, while most of the twenty are
    // still waiting to be loaded.
    QTRY_VERIFY(entries() > 2);
    worker.setXsdDir(scratch.path(QStringLiteral("small")), SchemaSource::Local);
    // What was being loaded when the folder changed is finished; nothing after it is started.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 60000);
    // Fewer than all twenty slow entries shows that loading stopped at the switch; on failure the
    // count is printed.
    QVERIFY2(entries() < 2 + 20, qPrintable(QString::number(entries())));
}

ZV_DETACHED_WORK_TEST_MAIN(tst_GrammarReuse)
#include "tst_GrammarReuse.moc"
