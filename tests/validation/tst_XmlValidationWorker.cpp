/*
 * Exercises XmlValidationWorker end to end: documents are written to files, the worker checks them
 * against a schema folder, and each FileValidationReport it sends through errorsForFile is turned
 * into a summary line by Verdict::sentence and worded by FaultText. Most tests drive the worker on
 * the test's own thread through run(), whose lambdas collect reports in order before the call
 * returns. The threaded tests move a ThreadedWorker onto its own QThread to test cancelling and
 * the bound on reports in flight. In every test, setXsdDir and setOptions come before run, and
 * limitReportsInFlight and moveToThread come before the thread starts.
 */
#include "DetachedWorkTestMain.h"
#include "TestDocuments.h"
#include "validation/DiagnosticRule.h"
#include "validation/DocumentCheck.h"
#include "validation/DocumentRules.h"
#include "validation/FaultText.h"
#include "validation/SchemaSizeLimit.h"
#include "validation/Verdict.h"
#include "validation/XmlValidationWorker.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <stdexcept>

// Registers the enum with Qt's meta-type system so that values of it can be held in a QVariant.
Q_DECLARE_METATYPE(SchemaSource::DataSource)

// The worker is driven directly on the test's thread: each document yields exactly one report
// and one summary line, whatever is wrong with it.
class tst_XmlValidationWorker : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the table that QTest runs over the slot of the same name, once per
    // row.
    void outcomes_data();
    void outcomes();
    void schemaNameResolution_data();
    void schemaNameResolution();
    void unusualSchemaNamingIsChecked_data();
    void unusualSchemaNamingIsChecked();
    void everyObjectKind_data();
    void everyObjectKind();
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void reportsFollowDocumentOrder();
    void emptyRunCompletesAtOnce();
    void rulesFollowTheSchemaCheck();
    void readerFailureIsReported();
    void runWhileRunningIsRefused();
    void cancelBeforeDocument();
    void cancelSentWithTheRun();
    void reportsInFlightAreBounded_data();
    void reportsInFlightAreBounded();
    void oversizedSchemaFile_data();
    void oversizedSchemaFile();
    void checkPastTheTimeLimit_data();
    void checkPastTheTimeLimit();

private:
    // The results of one call to run(): the reports in the order they arrived, plus values derived
    // from them afterwards.
    struct Outcome
    {
        // One entry per errorsForFile emission, kept in emission order.
        QVector<FileValidationReport> reports;
        // One Verdict::sentence per report, judged on the schema check alone.
        QStringList summary;
        // True if any report had xmlStructureError set.
        bool structureError = false;
        // Set when the worker emits complete; it stays false after a cancel.
        bool completed = false;
    };
    // Runs a fresh worker over the files against the test schema folder and returns once the run
    // is over.
    Outcome run(const QStringList& files, SchemaSource::DataSource source = SchemaSource::Bundled);

    // Scratch store the tests write their documents into; write() returns the full path of the
    // file it made.
    TestDocuments m_docs;
};

// The lambdas below are connected without a context object, so they are direct connections and
// fill outcome before worker.run returns; capturing outcome by reference relies on that.
tst_XmlValidationWorker::Outcome tst_XmlValidationWorker::run(const QStringList& files,
                                                              SchemaSource::DataSource source)
{
    Outcome outcome;
    // A new worker for each call, so no state carries over from one test row to the next.
    XmlValidationWorker worker;
    // The schema folder and its source have to be set before run, or the documents would have
    // nothing to resolve their schema against.
    worker.setXsdDir(TestDocuments::schemaDir(), source);
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&outcome](const FileValidationReport& report) { outcome.reports.append(report); });
    connect(&worker, &XmlValidationWorker::complete,
            [&outcome](const QVector<Finding>&) { outcome.completed = true; });
    // A synchronous call on this thread: every report and the completion have been delivered by
    // the time it returns.
    worker.run(files);
    // The summary and the structure flag are derived only after the run, from the reports as they
    // arrived.
    for (const FileValidationReport& report : qAsConst(outcome.reports)) {
        outcome.summary.append(Verdict::sentence(report, {CheckKind::schema()}));
        outcome.structureError = outcome.structureError || report.xmlStructureError;
    }
    return outcome;
}

// Each row is one document and the single report expected for it.
void tst_XmlValidationWorker::outcomes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("summary");      // {path} and {name} of the document
    QTest::addColumn<QStringList>("messages"); // empty: the parser's own messages expected
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("structureError");
    QTest::addColumn<QString>("schema"); // "path": the folder's doc.xsd
    QTest::addColumn<bool>("bundledSource");

    // {name} is filled in with the written file's name, as in "Файл conforming.xml соответствует
    // схеме".
    const QString conforms = QStringLiteral("Файл {name} соответствует схеме");
    // Zero findings, no structure error, the folder's doc.xsd as schema, and Bundled because run()
    // defaults to it.
    QTest::newRow("conforming") << TestDocuments::dmodule("doc.xsd") << conforms << QStringList()
                                << 0 << false << "path" << true;
    QTest::newRow("conforming pm") << TestDocuments::dmodule("doc.xsd", "<title>Т</title>", "pm")
                                   << conforms << QStringList() << 0 << false << "path" << true;
    QTest::newRow("two mismatches")
        << TestDocuments::dmodule("doc.xsd", "<para>п</para>\n<title>Т</title><bad/>")
        << QStringLiteral("Несоответствий схеме в файле {name}: 2") << QStringList() << 2 << false
        << "path" << true;
    // An unclosed title element: two findings and a structure error, no schema, and the source
    // expected to be Local even though the run passed Bundled.
    QTest::newRow("not well-formed")
        << QByteArray("<?xml version=\"1.0\"?>\n<dmodule>\n<title>\n</dmodule>\n")
        << QStringLiteral("Некорректная структура xml {path}") << QStringList() << 2 << true << ""
        << false;
    // The findings' message is empty in the raw report; the messages column holds the text
    // FaultText::word gives it.
    QTest::newRow("no schema named")
        << QByteArray("<?xml version=\"1.0\"?>\n<dmodule kind=\"descript\"><title/></dmodule>")
        << QStringLiteral("В файле {name} не указана схема")
        << QStringList{QStringLiteral("В файле не найдено указания схемы")} << 1 << false << ""
        << false;
    // There is no fixture schemas/sb.xsd, so the check in outcomes leaves the expected schema as
    // the bare name "sb.xsd".
    QTest::newRow("schema not in the folder")
        << TestDocuments::dmodule("sb.xsd")
        << QStringLiteral("В заданной папке не найдено схемы для файла {name} (sb.xsd)")
        << QStringList{QStringLiteral("Не удалось найти схему sb.xsd")} << 1 << false << "sb.xsd"
        << true;
    // The undeclared attribute sits in an external entity: the report keeps it, naming the
    // entity's file, and the summary counts it.
    QTest::newRow("errors only in another entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [<!ENTITY ext SYSTEM "
                      "\"ext.ent\">]>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/"
                      "XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" "
                      "kind=\"descript\">&ext;</dmodule>\n")
        << QStringLiteral("Несоответствий схеме в файле {name}: 1") << QStringList() << 1 << false
        << "path" << true;
    // The schema column is rewritten to an absolute path in the folder because a fixture of that
    // name exists.
    QTest::newRow("remote import resolved by name in the folder")
        << TestDocuments::dmodule("remote-by-name.xsd",
                                  "<e:note xmlns:e=\"urn:zorvane:ext\">заметка</e:note>")
        << conforms << QStringList() << 0 << false << "remote-by-name.xsd" << true;
}

// Writes the row's document, runs it through run(), and checks that the report, its findings and
// the summary line all give the same verdict.
void tst_XmlValidationWorker::outcomes()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, summary);
    QFETCH(QStringList, messages);
    QFETCH(int, records);
    QFETCH(bool, structureError);
    QFETCH(QString, schema);
    QFETCH(bool, bundledSource);

    // The file is named after the data tag, so "two mismatches" becomes two_mismatches.xml.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".xml";
    const QString path = m_docs.write(name, document);
    // Written for every row, but only the external-entity row pulls it in; its para carries the
    // undeclared attribute foo.
    m_docs.write(QStringLiteral("ext.ent"), "<title>x</title><para foo=\"1\">p</para>");
    // Uses the Bundled default, which is what the bundledSource column is compared against.
    const Outcome outcome = run({path});

    QVERIFY(outcome.completed);
    QCOMPARE(outcome.reports.size(), 1);
    const FileValidationReport& report = outcome.reports.first();
    QCOMPARE(report.filename, path);
    // For example, {name} becomes "no_schema_named.xml" and {path} the full path m_docs returned.
    summary.replace(QStringLiteral("{path}"), path).replace(QStringLiteral("{name}"), name);
    QCOMPARE(outcome.summary, QStringList{summary});
    QCOMPARE(report.findings.size(), records);
    // The check says what kept it from judging; the words are the outputs'.
    for (const FileValidationReport::CheckRun& checkRun : report.checks)
        QVERIFY(checkRun.reason.isEmpty());
    // A copy is worded so the raw report can still be checked for empty messages beside the worded
    // text.
    FileValidationReport worded = report;
    FaultText::word(worded);
    // Only the rows that list messages reach this loop; each listed finding is a fatal error with
    // no line and no text until it is worded.
    for (int i = 0; i < messages.size(); ++i) {
        QVERIFY(report.findings.at(i).getMsg().isEmpty());
        QCOMPARE(worded.findings.at(i).getMsg(), messages.at(i));
        QCOMPARE(report.findings.at(i).getLine(), uint64_t(0));
        QCOMPARE(report.findings.at(i).getLevel(), Finding::FatalError);
    }
    // Every finding is compared against the document's own path.
    for (const Finding& record : report.findings)
        QCOMPARE(record.getFilename(), path);
    // One verdict: the report's fields say what the summary says, and every error counted is
    // one of the records.
    QCOMPARE(report.conforms(), summary.endsWith(QStringLiteral(" соответствует схеме")));
    // errorCount has to equal the number of findings whose level is anything other than Warning.
    QCOMPARE(report.errorCount(),
             int(std::count_if(report.findings.cbegin(), report.findings.cend(),
                               [](const Finding& e) { return e.getLevel() != Finding::Warning; })));
    // The flag is checked both on the report and as gathered by run().
    QCOMPARE(report.xmlStructureError, structureError);
    QCOMPARE(outcome.structureError, structureError);
    // "path" stands for the folder's doc.xsd; an .xsd name that exists among the fixtures is made
    // absolute in the folder; any other value, empty included, is compared exactly as written.
    if (schema == QLatin1String("path"))
        schema = QDir(TestDocuments::schemaDir()).absoluteFilePath(QStringLiteral("doc.xsd"));
    else if (schema.endsWith(QLatin1String(".xsd")) &&
             QFile::exists(TestDocuments::fixture("schemas/" + schema)))
        schema = QDir(TestDocuments::schemaDir()).absoluteFilePath(schema);
    QCOMPARE(report.schema, schema);
    // True expects Bundled and false expects Local.
    QCOMPARE(report.schemaSource, bundledSource ? SchemaSource::Bundled : SchemaSource::Local);
}

namespace {

// A worker on a thread of its own, as the window runs it; the thread is ended and the worker
// deleted on leaving, whatever the test has come to.
struct ThreadedWorker
{
    // The thread the worker is moved to; it is started by each test.
    QThread thread;
    // Created without a parent, because an object with a parent cannot be moved to another thread;
    // the destructor frees it.
    XmlValidationWorker* worker = new XmlValidationWorker;

    // Members are destroyed in reverse order, so this body runs while both thread and worker still
    // exist.
    ~ThreadedWorker()
    {
        // Interruption is requested before quit so that code on the thread that polls
        // isInterruptionRequested can stop, and quit then ends the thread's event loop.
        thread.requestInterruption();
        thread.quit();
        // Waiting first means the worker is deleted only after its thread has finished with it.
        thread.wait();
        delete worker;
    }
};

// A conforming module in an EBCDIC encoding, which Qt's XML reader does not know.
QByteArray ebcdicModule(const QString& encodingName)
{
    // The schema name has spaces around it and the instance namespace uses the prefix x, so
    // reading it also exercises prefix handling and whitespace collapsing.
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                       "<dmodule xmlns:x=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                       "    x:noNamespaceSchemaLocation=\" doc.xsd \" kind=\"descript\">\n"
                       "<title>T</title>\n</dmodule>\n")
            .arg(encodingName);
    // The bytes are always IBM037, whatever name the declaration gives; the "ebcdic-cp-us" row
    // declares another name for the same encoding.
    QTextCodec* codec = QTextCodec::codecForName("IBM037");
    // Without the codec the whole test program stops rather than building a document in the wrong
    // encoding.
    if (!codec)
        qFatal("no EBCDIC codec");
    return codec->fromUnicode(text);
}

} // namespace

// location is what readSchemaLocation returns for the document, and schemaName is what
// getXsdFilenameFromUrl makes of that location.
void tst_XmlValidationWorker::schemaNameResolution_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("schemaName");

    QTest::newRow("bare name") << TestDocuments::dmodule("doc.xsd") << "doc.xsd"
                               << "doc.xsd";
    // For an https or http address only the last path segment is kept, so this location gives
    // "doc.xsd".
    QTest::newRow("https address")
        << TestDocuments::dmodule("https://example.ru/schemas/4-2/doc.xsd")
        << "https://example.ru/schemas/4-2/doc.xsd"
        << "doc.xsd";
    QTest::newRow("http address") << TestDocuments::dmodule("http://example.ru/doc.xsd")
                                  << "http://example.ru/doc.xsd"
                                  << "doc.xsd";
    QTest::newRow("other letter case is kept") << TestDocuments::dmodule("DOC.xsd") << "DOC.xsd"
                                               << "DOC.xsd";
    // The suffix has to be lower case: "doc.XSD" yields no schema name at all.
    QTest::newRow("suffix in capitals names no schema")
        << TestDocuments::dmodule("doc.XSD") << "doc.XSD" << QString();
    QTest::newRow("relative path stays a path")
        << TestDocuments::dmodule("../schemas/doc.xsd") << "../schemas/doc.xsd"
        << "../schemas/doc.xsd";
    // Only http and https count as addresses, so the whole ftp string is kept as the name.
    QTest::newRow("ftp address is not an address")
        << TestDocuments::dmodule("ftp://example.ru/doc.xsd") << "ftp://example.ru/doc.xsd"
        << "ftp://example.ru/doc.xsd";
    // The character reference puts a real line feed into the attribute; it is dropped from the
    // location.
    QTest::newRow("trailing line feed dropped")
        << TestDocuments::dmodule("doc.xsd&#10;") << "doc.xsd"
        << "doc.xsd";
    // The attribute is the schema instance namespace's, whatever prefix stands for it.
    QTest::newRow("prefix other than xsi")
        << QByteArray("<dmodule xmlns:s=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "s:noNamespaceSchemaLocation=\"doc.xsd\"/>")
        << "doc.xsd"
        << "doc.xsd";
    // The prefix is xsi but it is bound to another namespace, so no location is found.
    QTest::newRow("xsi prefix of another namespace")
        << QByteArray("<dmodule xmlns:xsi=\"urn:not-the-schema-instance\" "
                      "xsi:noNamespaceSchemaLocation=\"doc.xsd\"/>")
        << QString() << QString();
    // The namespace declared on a module nested below the root is still recognised.
    QTest::newRow("namespace bound on the module below the root")
        << QByteArray("<wrapper><dmodule xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "i:noNamespaceSchemaLocation=\"doc.xsd\"/></wrapper>")
        << "doc.xsd"
        << "doc.xsd";
    // The attribute's type collapses whitespace.
    QTest::newRow("spaces around") << TestDocuments::dmodule(" doc.xsd ") << "doc.xsd"
                                   << "doc.xsd";
    QTest::newRow("tab and line breaks around")
        << TestDocuments::dmodule("&#9;&#13;&#10; doc.xsd&#10;&#9;") << "doc.xsd"
        << "doc.xsd";
    QTest::newRow("XML 1.1 with another prefix and spaces")
        << QByteArray("<?xml version=\"1.1\"?>\n<pm xmlns:i=\"http://www.w3.org/2001/"
                      "XMLSchema-instance\" i:noNamespaceSchemaLocation=\"  doc.xsd \"/>")
        << "doc.xsd"
        << "doc.xsd";
    QTest::newRow("EBCDIC") << ebcdicModule("IBM037") << "doc.xsd"
                            << "doc.xsd";
    // The root's own attribute wins over the module's inside it.
    QTest::newRow("any root names its own schema")
        << QByteArray("<wrapper xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:noNamespaceSchemaLocation=\"outer.xsd\">"
                      "<dmodule xsi:noNamespaceSchemaLocation=\"doc.xsd\"/></wrapper>")
        << "outer.xsd"
        << "outer.xsd";
    // Only a module below the root is looked at; a child element of another name is skipped.
    QTest::newRow("element below the root other than a module is passed over")
        << QByteArray("<wrapper xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                      "<inner xsi:noNamespaceSchemaLocation=\"doc.xsd\"/></wrapper>")
        << QString() << QString();
    // The empty <a/> ends before the module starts, and the search stops there, so no location is
    // found.
    QTest::newRow("search ends at the first end element")
        << QByteArray("<wrapper xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                      "<a/><dmodule xsi:noNamespaceSchemaLocation=\"doc.xsd\"/></wrapper>")
        << QString() << QString();
}

// Checks the two steps of schema naming separately: reading the attribute from the file, then
// reducing its value to a schema name.
void tst_XmlValidationWorker::schemaNameResolution()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, location);
    QFETCH(QString, schemaName);

    // Every row writes to the same file name, overwriting the previous row's document.
    const QString path = m_docs.write(QStringLiteral("resolve.xml"), document);
    // As in the program, a worker keeps Xerces ready for the documents Qt's reader refuses.
    const XmlValidationWorker worker;
    QString error;
    // The error output has to stay empty for every row, including those where no location is
    // found.
    QCOMPARE(DocumentCheck::readSchemaLocation(path, &error), location);
    QCOMPARE(DocumentCheck::getXsdFilenameFromUrl(location), schemaName);
    QCOMPARE(error, QString());
}

// However the document names its schema, it is checked against it, with no message about
// reading it on the way.
void tst_XmlValidationWorker::unusualSchemaNamingIsChecked_data()
{
    // Each row is a module whose schema attribute is written in an unusual way.
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("xsi") << TestDocuments::dmodule("doc.xsd");
    // The prefix is renamed by replacing bytes in both the declaration and the attribute.
    QTest::newRow("other prefix") << QByteArray(TestDocuments::dmodule("doc.xsd")
                                                    .replace("xmlns:xsi=", "xmlns:i=")
                                                    .replace("xsi:noNamespace", "i:noNamespace"));
    QTest::newRow("spaces around") << TestDocuments::dmodule("  doc.xsd ");
    QTest::newRow("IBM037") << ebcdicModule("IBM037");
    QTest::newRow("ebcdic-cp-us") << ebcdicModule("ebcdic-cp-us");
}

// Runs the worker on the document and expects a conforming verdict against doc.xsd with no error
// signal at all.
void tst_XmlValidationWorker::unusualSchemaNamingIsChecked()
{
    QFETCH(QByteArray, document);

    const QString path = m_docs.write(QStringLiteral("named.xml"), document);
    XmlValidationWorker worker;
    worker.setXsdDir(TestDocuments::schemaDir(), SchemaSource::Bundled);
    // Counts emissions of the worker's error signal, which must stay at zero.
    QSignalSpy errors(&worker, &XmlValidationWorker::error);
    QSignalSpy complete(&worker, &XmlValidationWorker::complete);
    QVector<FileValidationReport> reports;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&reports](const FileValidationReport& report) { reports.append(report); });
    worker.run({path});
    QCOMPARE(complete.size(), 1);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(Verdict::sentence(reports.first(), {CheckKind::schema()}),
             QStringLiteral("Файл named.xml соответствует схеме"));
    QCOMPARE(QFileInfo(reports.first().schema).fileName(), QStringLiteral("doc.xsd"));
    QCOMPARE(errors.size(), 0);
}

// Lists, dispatch notes, comments and the other objects of a CSDB are checked against the schema
// they name like modules are; one that names none is left unjudged unless it is a module.
void tst_XmlValidationWorker::everyObjectKind_data()
{
    // One document per row, taken from the objects fixtures.
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("status"); // 0 conforms, 1 fails, 2 not checkable
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("sentence");

    // Each of these five root kinds has a conforming document and a schema with the same base
    // name, as in dml.xml and dml.xsd.
    for (const char* root :
         {"dml", "ddn", "icnMetadataFile", "dataUpdateFile", "scormContentPackage"}) {
        const QString name = QString::fromLatin1(root);
        QTest::newRow(root) << name + QStringLiteral(".xml") << 0 << name + QStringLiteral(".xsd")
                            << QStringLiteral("Файл %1.xml соответствует схеме").arg(name);
    }
    // The comment fails its own schema twice.
    QTest::newRow("comment breaking its schema") << "comment.xml" << 1 << "comment.xsd"
                                                 << "Несоответствий схеме в файле comment.xml: 2";
    // A list that names no schema is not checkable, and its sentence names the root element.
    QTest::newRow("list naming no schema")
        << "list-without-schema.xml" << 2 << QString()
        << "Файл list-without-schema.xml не проверен по схеме: корневой элемент — dml, схема "
           "не указана";
    // The same omission in a module is a failure rather than leaving it unchecked.
    QTest::newRow("module naming no schema")
        << "module-without-schema.xml" << 1 << QString()
        << "В файле module-without-schema.xml не указана схема";
}

// Uses the fixture folder's schemas as a Local source and compares the verdict sentence, the
// schema file name and the three status predicates.
void tst_XmlValidationWorker::everyObjectKind()
{
    QFETCH(QString, document);
    QFETCH(int, status);
    QFETCH(QString, schema);
    QFETCH(QString, sentence);

    XmlValidationWorker worker;
    worker.setXsdDir(TestDocuments::fixture(QStringLiteral("objects/schemas")),
                     SchemaSource::Local);
    QVector<FileValidationReport> reports;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&reports](const FileValidationReport& report) { reports.append(report); });
    worker.run({TestDocuments::fixture(QStringLiteral("objects/docs/") + document)});
    QCOMPARE(reports.size(), 1);
    const FileValidationReport& report = reports.first();
    QCOMPARE(Verdict::sentence(report, {CheckKind::schema()}), sentence);
    QCOMPARE(QFileInfo(report.schema).fileName(), schema);
    // Exactly one of the three predicates matches the row's status code.
    QCOMPARE(report.conforms(), status == 0);
    QCOMPARE(report.fails(), status == 1);
    QCOMPARE(report.notCheckable(), status == 2);
}

void tst_XmlValidationWorker::encodingsAndLineEnds_data()
{
    // errorLine is the line both findings have to carry, however the document's bytes are encoded.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("errorLine");

    // Each document has one fault, an unknown element on line 3, which the parser reports
    // twice: undeclared, and not allowed where it stands.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n"
        "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\"><title>Ёлка</title>\n"
        "<bad>щи</bad></dmodule>\n");
    // The three bytes EF BB BF are the UTF-8 byte order mark, put in front of the encoded text.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.arg("UTF-8").toUtf8() << 3;
    QTest::newRow("UTF-16") << TestDocuments::encoded(text.arg("UTF-16"), "UTF-16") << 3;
    QTest::newRow("windows-1251") << TestDocuments::encoded(text.arg("windows-1251"),
                                                            "windows-1251")
                                  << 3;
    QTest::newRow("CR-only line ends") << text.arg("UTF-8").replace('\n', '\r').toUtf8() << 3;
    QTest::newRow("CRLF line ends")
        << text.arg("UTF-8").replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8() << 3;
}

// Writes the document under a Cyrillic folder and file name, checks that its schema attribute can
// be read, then runs it and expects the two findings on the expected line.
void tst_XmlValidationWorker::encodingsAndLineEnds()
{
    QFETCH(QByteArray, document);
    QFETCH(int, errorLine);

    // A Cyrillic folder and file name on top of the encoding.
    const QString path = m_docs.write(QStringLiteral("Модули/документ.xml"), document);
    QString error;
    {
        // The worker exists only for the duration of the read, in this inner block.
        const XmlValidationWorker worker;
        // The location has to come through the encoding unchanged as "doc.xsd".
        QCOMPARE(DocumentCheck::readSchemaLocation(path, &error), QStringLiteral("doc.xsd"));
    }
    const Outcome outcome = run({path});
    QCOMPARE(outcome.summary,
             QStringList{QStringLiteral("Несоответствий схеме в файле документ.xml: 2")});
    QCOMPARE(outcome.reports.first().findings.size(), 2);
    for (const Finding& record : outcome.reports.first().findings) {
        QCOMPARE(record.getLine(), uint64_t(errorLine));
        // Each message has to name the offending element, which shows the text was decoded.
        QVERIFY(record.getMsg().contains(QLatin1String("bad")));
    }
}

// Four documents that fail in different ways, one of them listed twice, have to yield four reports
// in the order the list gives.
void tst_XmlValidationWorker::reportsFollowDocumentOrder()
{
    // This path is never written, so the file does not exist.
    const QString missing = m_docs.path(QStringLiteral("нет такого.xml"));
    const QString valid = m_docs.write(QStringLiteral("a.xml"), TestDocuments::dmodule("doc.xsd"));
    // A file of zero bytes.
    const QString empty = m_docs.write(QStringLiteral("empty.xml"), QByteArray());
    const Outcome outcome = run({missing, valid, empty, valid});

    QCOMPARE(outcome.reports.size(), 4);
    QCOMPARE(outcome.reports.at(0).filename, missing);
    // The missing file gets a fault rather than findings, and that fault is not a structure error.
    QCOMPARE(FaultText::finding(outcome.reports.at(0).fault),
             QStringLiteral("Не удалось открыть файл"));
    QVERIFY(!outcome.reports.at(0).xmlStructureError);
    // The empty file counts as broken xml, and the repeated valid document is reported each time.
    QCOMPARE(outcome.summary, (QStringList{QStringLiteral("Не удалось открыть файл ") + missing,
                                           QStringLiteral("Файл a.xml соответствует схеме"),
                                           QStringLiteral("Некорректная структура xml ") + empty,
                                           QStringLiteral("Файл a.xml соответствует схеме")}));
}

namespace {

// Checks that note what they are asked about, find one broken rule and one broken reference in
// every document and fail on a document named throws.xml.
class NotingRules : public DocumentRules
{
public:
    // The two check ids that the findings below and the CheckKind list in the test use.
    QStringList checks() const override
    {
        return {QStringLiteral("rules"), QStringLiteral("refs")};
    }
    // No findings for the run as a whole.
    QVector<Finding> runFindings() const override { return {}; }
    // Counts the calls and records how many documents the run was given.
    void startRun(const QStringList& documents) override
    {
        ++runs;
        runDocuments = documents.size();
    }
    // check is const and can be called for several documents at once when jobs is above one, so
    // the list of calls is guarded by the mutex.
    void check(const QString& filename, const QString& schemaName,
               FileValidationReport& report) const override
    {
        {
            QMutexLocker lock(&mutex);
            asked.append(QFileInfo(filename).fileName() + QLatin1Char(' ') + schemaName);
        }
        // The exception is thrown before any finding is added, so the refs check never records a
        // run for this document.
        if (filename.endsWith(QLatin1String("throws.xml")))
            throw std::runtime_error("rules failed");
        report.addFindings(QStringLiteral("rules"),
                           {Finding(QStringLiteral("rules"), QStringLiteral("R"), Finding::Error, 1,
                                    0, QStringLiteral("нарушение"))});
        report.addFindings(QStringLiteral("refs"),
                           {Finding(QStringLiteral("refs"), QStringLiteral("ref-dm"),
                                    Finding::Error, 2, 0, QStringLiteral("нет модуля"))});
    }
    // Receives the exception's text and records it as a rules error, such as "сбой: rules failed".
    void failed(const QString& why, FileValidationReport& report) const override
    {
        report.addFindings(QStringLiteral("rules"),
                           {Finding(QStringLiteral("rules"), QStringLiteral("brex-error"),
                                    Finding::Error, 0, 0, QStringLiteral("сбой: ") + why)});
    }

    // Incremented once per startRun.
    int runs = 0;
    // The document count passed to the latest startRun.
    int runDocuments = 0;
    // Mutable so that the const check can lock it.
    mutable QMutex mutex;
    // Holds "file schema" pairs in the order the calls happened.
    mutable QStringList asked;
};

} // namespace

// The rules see only documents that could be read, with the name of their schema, after the
// schema check; their findings reach the summary, and a failure of theirs is told to them.
void tst_XmlValidationWorker::rulesFollowTheSchemaCheck()
{
    // A conforming module, which the rules still fault.
    const QString ok =
        m_docs.write(QStringLiteral("rules/ok.xml"), TestDocuments::dmodule("doc.xsd"));
    // Conforming too, but the rules throw on it.
    const QString throws =
        m_docs.write(QStringLiteral("rules/throws.xml"), TestDocuments::dmodule("doc.xsd"));
    // Not well-formed, because the title is never closed.
    const QString broken =
        m_docs.write(QStringLiteral("rules/broken.xml"), "<dmodule><title>Т</dmodule>");
    // Never written.
    const QString missing = m_docs.path(QStringLiteral("rules/missing.xml"));

    // Shared with the worker through the options, so the test can read the counters after the run.
    auto rules = std::make_shared<NotingRules>();
    XmlValidationWorker worker;
    ValidationOptions options;
    // Two jobs, so the rules may be asked about documents concurrently and in any order.
    options.jobs = 2;
    options.rules = rules;
    worker.setOptions(options);
    worker.setXsdDir(TestDocuments::schemaDir(), SchemaSource::Local);
    QVector<FileValidationReport> reports;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&reports](const FileValidationReport& report) { reports.append(report); });
    worker.run({ok, broken, missing, throws});
    // The ids "rules" and "refs" match checks(), so the sentence can name their counts.
    const QVector<CheckKind> kinds = {CheckKind::schema(),
                                      {QStringLiteral("rules"),
                                       QStringLiteral("Правила"),
                                       QStringLiteral("нарушений "
                                                      "бизнес-правил"),
                                       QStringLiteral("правилам"),
                                       {}},
                                      {QStringLiteral("refs"),
                                       QStringLiteral("Ссылки"),
                                       QStringLiteral("неразрешённых ссылок"),
                                       QStringLiteral("ссылкам"),
                                       {}}};
    QStringList summary;
    for (const FileValidationReport& report : qAsConst(reports))
        summary.append(Verdict::sentence(report, kinds));

    // startRun is called once, with all four documents, including the two that cannot be read.
    QCOMPARE(rules->runs, 1);
    QCOMPARE(rules->runDocuments, 4);
    // Sorted because with two jobs the order of the calls is not fixed.
    rules->asked.sort();
    // Only the documents that could be read are asked about, each with its schema name.
    QCOMPARE(rules->asked, QStringList({"ok.xml doc.xsd", "throws.xml doc.xsd"}));
    QCOMPARE(reports.size(), 4);
    QCOMPARE(summary.value(0), QStringLiteral("Файл ok.xml соответствует схеме; нарушений "
                                              "бизнес-правил: 1; неразрешённых ссылок: 1"));
    // The schema check passes, yet the document does not conform because of the rule findings.
    QCOMPARE(reports.at(0).status(CheckKind::schema().id), FileValidationReport::Status::Pass);
    QVERIFY(!reports.at(0).conforms());
    // Documents that could not be read are not judged by the rules, and say so.
    QCOMPARE(reports.at(1).status(QStringLiteral("rules")),
             FileValidationReport::Status::NotChecked);
    // The broken document's rules entry carries a fault, which FaultText words as "документ не
    // прочитан".
    QCOMPARE(FaultText::reason(reports.at(1).checkRun(QStringLiteral("rules"))->fault, broken),
             QStringLiteral("документ не прочитан"));
    QCOMPARE(reports.at(2).status(QStringLiteral("rules")),
             FileValidationReport::Status::NotChecked);
    QVERIFY(!summary.value(1).contains(QStringLiteral("бизнес-правил")));
    // The document whose check threw has only the single error that failed() added under rules.
    const FileValidationReport& failed = reports.at(3);
    QCOMPARE(failed.errorCount(QStringLiteral("rules")), 1);
    QCOMPARE(failed.findings.last().getMsg(), QStringLiteral("сбой: rules failed"));
    QVERIFY(!failed.ran(QStringLiteral("refs")));
    QVERIFY(summary.value(3).endsWith(QStringLiteral("; нарушений бизнес-правил: 1")));
}

// With no documents, the run has to complete at once and send no reports.
void tst_XmlValidationWorker::emptyRunCompletesAtOnce()
{
    const Outcome outcome = run({});
    QVERIFY(outcome.completed);
    QVERIFY(outcome.reports.isEmpty());
    QVERIFY(outcome.summary.isEmpty());
    QVERIFY(!outcome.structureError);
}

// The unclosed element makes reading fail, so no location comes back and the reader's text lands
// in error.
void tst_XmlValidationWorker::readerFailureIsReported()
{
    const QString path = m_docs.write(QStringLiteral("entity.xml"),
                                      "<?xml version=\"1.0\"?>\n<dmodule><a></dmodule>");
    // As in the program, a worker keeps Xerces ready for the documents Qt's reader refuses.
    const XmlValidationWorker worker;
    QString error;
    QCOMPARE(DocumentCheck::readSchemaLocation(path, &error), QString());
    QVERIFY(!error.isEmpty());
    // The reader's own words; the user is told them as the report reaches the outputs.
    FileValidationReport report;
    report.filename = path;
    report.readerComplaint = error;
    // The worded complaint is the file's name followed by a line break and the reader's text
    // unchanged.
    QCOMPARE(FaultText::readerComplaint(report),
             QStringLiteral("Ошибка разбора файла entity.xml:\n") + error);
}

// Starting a run while one is under way has to be refused with an error signal while the first run
// goes on to the end.
void tst_XmlValidationWorker::runWhileRunningIsRefused()
{
    const QString first = m_docs.write(QStringLiteral("1.xml"), TestDocuments::dmodule("doc.xsd"));
    XmlValidationWorker worker;
    QSignalSpy errors(&worker, &XmlValidationWorker::error);
    QSignalSpy completions(&worker, &XmlValidationWorker::complete);
    int reports = 0;
    // A second run delivered while the first is at its first document.
    connect(&worker, &XmlValidationWorker::errorsForFile, &worker, [&] {
        // Only the first report queues a second run.
        if (++reports == 1)
            QMetaObject::invokeMethod(&worker, "run", Qt::QueuedConnection,
                                      Q_ARG(QStringList, QStringList{first}));
    });
    // By the time this call returns, the queued second run has to have been handled and refused:
    // three reports, one error and one completion.
    worker.run({first, first, first});
    QCOMPARE(reports, 3);
    QCOMPARE(errors.size(), 1);
    // The error signal's first argument carries the message.
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Ошибка запуска валидации"));
    QCOMPARE(completions.size(), 1);
}

// Cancels a five-document run after k-1 reports for k from 2 to 4, and expects exactly k-1
// reports, then a worker that can run again.
void tst_XmlValidationWorker::cancelBeforeDocument()
{
    const QString doc = m_docs.write(QStringLiteral("c.xml"), TestDocuments::dmodule("doc.xsd"));
    for (int k = 2; k <= 4; ++k) {
        XmlValidationWorker worker;
        QSignalSpy completions(&worker, &XmlValidationWorker::complete);
        int reports = 0;
        connect(&worker, &XmlValidationWorker::errorsForFile, &worker, [&] {
            // For example, with k = 3 the cancel is queued after the second report, and only two
            // of the five documents are reported.
            if (++reports == k - 1)
                QMetaObject::invokeMethod(&worker, "cancel", Qt::QueuedConnection);
        });
        QSignalSpy cancellations(&worker, &XmlValidationWorker::cancelled);
        // The queued cancel has to take effect before the next document, giving no completion and
        // one cancellation.
        worker.run({doc, doc, doc, doc, doc});
        QCOMPARE(reports, k - 1);
        QCOMPARE(completions.size(), 0);
        QCOMPARE(cancellations.size(), 1);
        // The worker is idle again and takes the next run.
        worker.run({doc});
        QCOMPARE(reports, k);
        QCOMPARE(completions.size(), 1);
        // A cancel with no run to stop is confirmed at once.
        worker.cancel();
        QCOMPARE(cancellations.size(), 2);
    }
}

// The window asks for a run and then stops it before the worker's thread has taken either
// request (a busy machine, a quick user): the run sees the cancel at its first document, not
// after its last.
void tst_XmlValidationWorker::cancelSentWithTheRun()
{
    // A document whose check takes seconds, so the run is still under way when the cancel arrives.
    const QString stuck =
        m_docs.write(QStringLiteral("stuck.xml"),
                     TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));
    // complete carries a QVector<Finding>, which has to be registered to cross threads through a
    // queued connection.
    qRegisterMetaType<QVector<Finding>>();
    ThreadedWorker threaded;
    XmlValidationWorker* worker = threaded.worker;
    worker->setXsdDir(TestDocuments::backtrackingSchemaDir(), SchemaSource::Local);
    // Far past the wait below: only the cancel ends this run in time.
    ValidationOptions options;
    // Ten minutes, far beyond the 60 s wait below.
    options.timeLimitMs = 10 * 60 * 1000;
    worker->setOptions(options);
    // Moved before the thread starts, so every queued call below runs on the worker's thread.
    worker->moveToThread(&threaded.thread);
    // A context living on the test thread, so the lambdas run here when QTRY processes events.
    QObject receiver;
    bool cancelled = false;
    bool completed = false;
    connect(worker, &XmlValidationWorker::cancelled, &receiver, [&] { cancelled = true; });
    connect(worker, &XmlValidationWorker::complete, &receiver, [&] { completed = true; });
    threaded.thread.start();

    // The worker's thread is held while both requests are sent.
    QSemaphore bothSent;
    // The first queued call blocks the worker's thread on the semaphore, so the run and the cancel
    // both wait in its queue.
    QMetaObject::invokeMethod(worker, [&bothSent] { bothSent.acquire(); });
    QMetaObject::invokeMethod(worker, [worker, stuck] { worker->run({stuck}); });
    QMetaObject::invokeMethod(worker, [worker] { worker->cancel(); });
    // Once released, the worker's thread takes the run with the cancel already waiting behind it.
    bothSent.release();
    // The run has to end by cancelling, not by completing.
    QTRY_VERIFY_WITH_TIMEOUT(cancelled || completed, 60000);
    QVERIFY(cancelled);
    QVERIFY(!completed);
}

void tst_XmlValidationWorker::reportsInFlightAreBounded_data()
{
    // What happens once the worker has sent as many reports as it may.
    QTest::addColumn<QString>("then");
    QTest::newRow("the receiver takes them") << "take";
    QTest::newRow("a cancel while the worker waits") << "cancel";
    QTest::newRow("the thread ends while the worker waits") << "quit";
}

// The worker on its own thread, as the window runs it: while the receiver's thread is busy,
// the worker sends as many reports as it may and then waits for them to be taken.
void tst_XmlValidationWorker::reportsInFlightAreBounded()
{
    QFETCH(QString, then);
    // The worker may have no more than three reports sent and not yet taken back.
    const int limit = 3;
    const QString doc = m_docs.write(QStringLiteral("f.xml"), TestDocuments::dmodule("doc.xsd"));
    // The report has to be registered to travel by queued connection to the receiver's thread.
    qRegisterMetaType<FileValidationReport>();
    ThreadedWorker threaded;
    XmlValidationWorker* worker = threaded.worker;
    worker->setXsdDir(TestDocuments::schemaDir(), SchemaSource::Bundled);
    // The limit is set while the worker is still on this thread, before it moves.
    worker->limitReportsInFlight(limit);
    worker->moveToThread(&threaded.thread);

    // Counted on the worker's thread as each report is sent and each is taken back.
    std::atomic<int> sent{0};
    std::atomic<int> acknowledged{0};
    std::atomic<int> mostInFlight{0};
    // A direct connection runs on the worker's thread as each report is sent; in flight means sent
    // minus acknowledged, so 3 sent and 0 acknowledged gives 3.
    connect(
        worker, &XmlValidationWorker::errorsForFile, worker,
        [&] { mostInFlight = std::max(mostInFlight.load(), ++sent - acknowledged.load()); },
        Qt::DirectConnection);
    QObject receiver;
    int taken = 0;
    bool completed = false;
    bool cancelled = false;
    // Runs on the test thread only when it processes events, then queues the acknowledgement back
    // to the worker's thread, where reportTaken is called.
    connect(worker, &XmlValidationWorker::errorsForFile, &receiver, [&] {
        ++taken;
        QMetaObject::invokeMethod(
            worker,
            [&acknowledged, worker] {
                ++acknowledged;
                worker->reportTaken();
            },
            Qt::QueuedConnection);
    });
    connect(worker, &XmlValidationWorker::complete, &receiver, [&] { completed = true; });
    connect(worker, &XmlValidationWorker::cancelled, &receiver, [&] { cancelled = true; });
    threaded.thread.start();
    // Twelve copies of the same document, far more than the limit.
    QMetaObject::invokeMethod(worker, "run", Qt::QueuedConnection,
                              Q_ARG(QStringList, QVector<QString>(12, doc).toList()));

    // This thread handles no events now, so nothing is taken.
    QElapsedTimer clock;
    clock.start();
    // The test thread sleeps instead of processing events, so it takes nothing, and the loop ends
    // when the limit is reached or after 30 s.
    while (sent < limit && clock.elapsed() < 30000)
        QThread::msleep(5);
    // Exactly the limit has been sent, which shows the worker is waiting.
    QCOMPARE(sent.load(), limit);

    // QTRY processes events, so the reports are taken, the acknowledgements flow back, and all
    // twelve arrive.
    if (then == QLatin1String("take")) {
        QTRY_VERIFY_WITH_TIMEOUT(completed, 30000);
        QCOMPARE(sent.load(), 12);
        QCOMPARE(taken, 12);
    } else if (then == QLatin1String("cancel")) {
        // Three reports are already queued here; they are taken while QTRY waits, so taken ends at
        // the limit.
        QMetaObject::invokeMethod(worker, "cancel", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 30000);
        QCOMPARE(taken, limit);
        QVERIFY(!completed);
    } else {
        // The thread is interrupted and ended while the worker waits, and it has to finish within
        // 30 s with nothing more sent.
        threaded.thread.requestInterruption();
        threaded.thread.quit();
        QVERIFY(threaded.thread.wait(30000));
        QCOMPARE(sent.load(), limit);
    }
    // While this thread took nothing, the worker sent no more than it may.
    QCOMPARE(mostInFlight.load(), limit);
}

void tst_XmlValidationWorker::oversizedSchemaFile_data()
{
    // big.xsd is the schema itself, and part.xsd is a file it includes.
    QTest::addColumn<QString>("file"); // the file of the schema folder that is made large
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("shareGrammars");
    QTest::addColumn<bool>("loadAhead");
    QTest::addColumn<QString>("sizeText"); // empty: the file is read

    // 3 shifted left by 30 gives 3 221 225 472 bytes.
    const qint64 huge = qint64(3) << 30;
    // Digits are grouped by spaces that no line break splits.
    const auto grouped = [](QString digits) {
        return digits.replace(' ', QChar(0x00A0));
    };
    // The unit's word form follows the number: "байта" after this one, "байт" after 16 777 217.
    const QString hugeText = grouped("3 221 225 472") + QStringLiteral(" байта");
    QTest::newRow("the schema") << "big.xsd" << huge << true << false << hugeText;
    QTest::newRow("the schema, loaded ahead") << "big.xsd" << huge << true << true << hugeText;
    QTest::newRow("the schema, loaded for each document")
        << "big.xsd" << huge << false << false << hugeText;
    // One byte over the limit; the expected text shows maxBytes is 16 777 216.
    QTest::newRow("a file the schema includes")
        << "part.xsd" << SchemaSizeLimit::maxBytes + 1 << true << false
        << grouped("16 777 217") + QStringLiteral(" байт");
    // Exactly at the limit, the file is read, so no size text is expected.
    QTest::newRow("a file just at the limit")
        << "big.xsd" << SchemaSizeLimit::maxBytes << true << false << QString();
}

// A file of the schema folder far larger than any schema is not read: the documents that need
// it are not checked, and their reports say which file it is and how large.
void tst_XmlValidationWorker::oversizedSchemaFile()
{
    // Makes one file of a scratch schema folder the row's size and checks that the document's
    // report says the file was not read, or for the row at the limit, does not say so.
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(bool, shareGrammars);
    QFETCH(bool, loadAhead);
    QFETCH(QString, sizeText);

    // A scratch store of its own, so the large file stays out of the folder the other tests share.
    TestDocuments scratch;
    const QString folder = scratch.path(QStringLiteral("schemas"));
    // big.xsd includes part.xsd, so the part.xsd row tests a size check reached through an
    // include.
    const QString schema =
        scratch.write(QStringLiteral("schemas/big.xsd"),
                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include "
                      "schemaLocation=\"part.xsd\"/><xs:element name=\"dmodule\"/></xs:schema>");
    scratch.write(QStringLiteral("schemas/part.xsd"),
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    // Sparse: no disk is spent on it, and a check that read it would take the memory.
    QFile large(scratch.path(QStringLiteral("schemas/") + file));
    // resize extends the file to the row's size, including for the file just written with content.
    QVERIFY(large.resize(size));
    const QString document =
        scratch.write(QStringLiteral("d.xml"), TestDocuments::dmodule("big.xsd"));

    XmlValidationWorker worker;
    ValidationOptions options;
    // One job; the grammar-sharing and load-ahead options vary by row, and the same report is
    // expected from every combination.
    options.jobs = 1;
    options.shareGrammars = shareGrammars;
    options.loadSchemasAhead = loadAhead;
    worker.setOptions(options);
    worker.setXsdDir(folder, SchemaSource::Local);
    QVector<FileValidationReport> reports;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&reports](const FileValidationReport& report) { reports.append(report); });
    worker.run({document});

    QCOMPARE(reports.size(), 1);
    const FileValidationReport& report = reports.first();
    // For the row at the limit, only the absence of a "не прочитан" message is checked, whatever
    // else the parse gives.
    if (sizeText.isEmpty()) {
        // Read like any other schema file, whatever then comes of it.
        for (const Finding& record : report.findings)
            QVERIFY2(!record.getMsg().contains(QStringLiteral("не прочитан")),
                     qPrintable(record.getMsg()));
        return;
    }
    // The sentence names big.xsd even when the file that is too large is part.xsd.
    QCOMPARE(Verdict::sentence(report, {CheckKind::schema()}),
             QStringLiteral("Не удалось проверить файл d.xml: ошибка разбора схемы big.xsd"));
    // Not checked, with a single finding under the schema error rule.
    QVERIFY(!report.wasChecked());
    QCOMPARE(report.findings.size(), 1);
    QCOMPARE(report.findings.first().getRule(), QString(DiagnosticRule::schemaError));
    const QString message = report.findings.first().getMsg();
    // The message names the schema's absolute path, the large file's path and its size text.
    QCOMPARE(message, QStringLiteral("Ошибка разбора схемы %1. Файл %2 не прочитан: его размер — "
                                     "%3, а файл схемы не может быть больше 16 МБ")
                          .arg(QFileInfo(schema).absoluteFilePath(), large.fileName(), sizeText));
}

void tst_XmlValidationWorker::checkPastTheTimeLimit_data()
{
    // Runs the same check with one or two jobs, and with a parser shared or made for each
    // document.
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("shareGrammars");
    QTest::newRow("one job") << 1 << true;
    QTest::newRow("two jobs") << 2 << true;
    QTest::newRow("a parser of its own per document") << 1 << false;
}

// A document whose check would take hours is given up on at the limit; the documents around it
// are checked as ever, and the run ends.
void tst_XmlValidationWorker::checkPastTheTimeLimit()
{
    QFETCH(int, jobs);
    QFETCH(bool, shareGrammars);
    // A backtracking module whose check ends quickly.
    const QString good =
        m_docs.write(QStringLiteral("good.xml"), TestDocuments::backtrackingModule("aac"));
    // A module that keeps the backtracking schema busy for seconds.
    const QString stuck =
        m_docs.write(QStringLiteral("stuck.xml"),
                     TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));

    XmlValidationWorker worker;
    ValidationOptions options;
    options.jobs = jobs;
    options.shareGrammars = shareGrammars;
    // 500 ms, which the sentences word as "0,5 с".
    options.timeLimitMs = 500;
    worker.setOptions(options);
    worker.setXsdDir(TestDocuments::backtrackingSchemaDir(), SchemaSource::Local);
    QVector<FileValidationReport> reports;
    connect(&worker, &XmlValidationWorker::errorsForFile,
            [&reports](const FileValidationReport& report) { reports.append(report); });
    QSignalSpy completions(&worker, &XmlValidationWorker::complete);
    // Checks given up on by earlier rows have ended, so the one under way is this row's.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 120000);
    // The stuck document sits between two good ones.
    worker.run({good, stuck, good});
    // The run is over while the check of some ten seconds goes on: it did not wait for it.
    QVERIFY(!DetachedWork::none());

    // One completion and three reports in order, the middle one abandoned at the limit.
    QCOMPARE(completions.size(), 1);
    QCOMPARE(reports.size(), 3);
    QStringList summary;
    for (const FileValidationReport& report : qAsConst(reports))
        summary << Verdict::sentence(report, {CheckKind::schema()});
    QCOMPARE(summary, (QStringList{"Файл good.xml соответствует схеме",
                                   "Не удалось проверить файл stuck.xml: проверка шла дольше 0,5 с",
                                   "Файл good.xml соответствует схеме"}));
    QVERIFY(reports.at(0).conforms());
    QVERIFY(reports.at(2).conforms());
    // The abandoned document counts as not checked and has a single finding under the timeout
    // rule.
    const FileValidationReport& overTime = reports.at(1);
    QCOMPARE(overTime.filename, stuck);
    QVERIFY(!overTime.conforms());
    QVERIFY(!overTime.wasChecked());
    QCOMPARE(overTime.findings.size(), 1);
    QCOMPARE(FaultText::finding(overTime.fault),
             QStringLiteral("Проверка документа прервана: она шла дольше 0,5 с"));
    QCOMPARE(overTime.findings.first().getRule(),
             QString::fromLatin1(DiagnosticRule::checkTimeout));
}

// The test's entry point comes from the macro in DetachedWorkTestMain.h.
ZV_DETACHED_WORK_TEST_MAIN(tst_XmlValidationWorker)
#include "tst_XmlValidationWorker.moc"
