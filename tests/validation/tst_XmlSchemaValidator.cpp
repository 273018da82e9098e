/*
 * Tests the schema validator and its records. Each data-driven slot writes a document through
 * TestDocuments, runs XmlSchemaValidator, and compares the outcome with the row. The validator
 * runs either as validate with a schema set or as checkXmlStructure alone. The outcome covers the
 * returned result, the structure and schema flags, and the records' levels, lines, columns and
 * messages. Rows cover expansion and size limits, malformed bytes, references to a listening
 * loopback server that must get no connection, and missing ids placed at their references. Plain
 * slots check Finding, FileValidationReport and XStr directly.
 */
#include "TestDocuments.h"
#include "validation/FileValidationReport.h"
#include "validation/XmlSchemaValidator.h"

#include <QTcpServer>

#include <QTest>
#include <QTextCodec>
#include <algorithm>
#include <xercesc/util/PlatformUtils.hpp>

class tst_XmlSchemaValidator : public QObject
{
    Q_OBJECT

private slots:
    // Xerces is initialized once before any slot and terminated after the last, so every validator
    // and XStr built in the slots lives while the platform is up.
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    void validate_data();
    void validate();
    void structureCheck_data();
    void structureCheck();
    void malformedBytesPosition_data();
    void malformedBytesPosition();
    void boundedDocuments_data();
    void boundedDocuments();
    void validateWithoutSchemaOrDocument();
    void remoteReferencesNeverConnect_data();
    void remoteReferencesNeverConnect();
    void records();
    void missingIdsAtTheirReferences_data();
    void missingIdsAtTheirReferences();
    void xstrRoundTrip();

private:
    // One TestDocuments for the whole run. Slots that write a fixed name such as "bytes.xml" or
    // "ids.xml" overwrite the previous row's file, while data tags keep the other rows' files
    // apart.
    TestDocuments m_docs;
};

namespace {

// Resolved once, shared by validate, boundedDocuments, validateWithoutSchemaOrDocument and the
// remote rows whose schemaText is empty.
const QString schema = TestDocuments::fixture(QStringLiteral("schemas/doc.xsd"));

// Defines each declared attribute twice: a warning, nothing more.
const QByteArray onlyWarnings =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE dmodule [<!ELEMENT dmodule ANY>\n"
    "<!ATTLIST dmodule kind CDATA #IMPLIED>\n<!ATTLIST dmodule kind CDATA #IMPLIED>]>\n"
    "<dmodule kind=\"descript\"><title>x</title></dmodule>\n";

// Ten levels of ten references each: a billion expansions if nothing stops them.
QByteArray billionLaughs()
{
    // Entity l0 holds three characters and each of l1 to l9 holds ten references to the level
    // below, so &l9; stands for 10^9 copies of l0, three billion characters.
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [\n<!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        doc += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doc += "&l" + QByteArray::number(level - 1) + ';';
        doc += "\">\n";
    }
    return doc + "]>\n<dmodule kind=\"descript\"><title>&l9;</title></dmodule>\n";
}

QByteArray nested(int depth)
{
    // The dmodule element plus depth - 1 nested b elements gives exactly depth levels. So
    // nested(256) reaches the limit and nested(257) passes it by one.
    return "<?xml version=\"1.0\"?>\n<dmodule kind=\"descript\">" +
           QByteArray("<b>").repeated(depth - 1) + QByteArray("</b>").repeated(depth - 1) +
           "</dmodule>\n";
}

// One long entity referenced many times: each reference costs its whole length.
QByteArray longEntity(const QByteArray& use)
{
    // The entity value is 102400 characters and `use` supplies the rest of the internal subset,
    // its "]>" and the root. With the 40000 references used below, full expansion would be
    // 4096000000 characters, and 164 references alone already exceed 16777216.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [\n<!ENTITY big \"" +
           QByteArray(100 * 1024, 'x') + "\">\n" + use;
}

} // namespace

void tst_XmlSchemaValidator::validate_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("externalEntity");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("count"); // -1: more than zero
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<bool>("structureError");

    const auto doc = [](const QString& body, const QString& kind = QStringLiteral("descript")) {
        return QStringLiteral("<?xml version=\"1.0\"?>\n<dmodule kind=\"%1\">\n%2\n</dmodule>\n")
            .arg(kind, body)
            .toUtf8();
    };
    QTest::newRow("conforming") << doc("<title>Т</title><para>п</para>") << QByteArray() << true
                                << 0 << QList<int>() << QList<int>() << false;
    QTest::newRow("warnings only pass and are kept")
        << onlyWarnings << QByteArray() << true << 0 << QList<int>{Finding::Warning}
        << QList<int>{4} << false;
    QTest::newRow("bad enumeration") << doc("<title>Т</title>", "draft") << QByteArray() << false
                                     << 1 << QList<int>{Finding::Error} << QList<int>{2} << false;
    QTest::newRow("element out of order")
        << doc("<para>п</para>\n<title>Т</title>") << QByteArray() << false << 1
        << QList<int>{Finding::Error} << QList<int>{5} << false;
    // The undeclared attribute sits in an external entity: counted, and kept as a record of
    // the document at no line of it.
    QTest::newRow("errors of another entity only")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [<!ENTITY ext SYSTEM "
                      "\"ext.ent\">]>\n<dmodule kind=\"descript\">&ext;</dmodule>\n")
        << QByteArray("<title>x</title><para foo=\"1\">p</para>") << false << 1
        << QList<int>{Finding::Error} << QList<int>{0} << false;
    QTest::newRow("billion laughs stops at the expansion limit")
        << billionLaughs() << QByteArray() << false << -1 << QList<int>{Finding::FatalError}
        << QList<int>{14} << true;
}

void tst_XmlSchemaValidator::validate()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, externalEntity);
    QFETCH(bool, result);
    QFETCH(int, count);
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, lines);
    QFETCH(bool, structureError);

    // The data tag names the file, so every row keeps its own document. ext.ent is written beside
    // it, where the relative SYSTEM reference in the row resolves.
    const QString path = m_docs.write(QTest::currentDataTag() + QStringLiteral(".xml"), document);
    if (!externalEntity.isEmpty())
        m_docs.write(QStringLiteral("ext.ent"), externalEntity);

    XmlSchemaValidator validator;
    validator.setSchema(schema);
    QCOMPARE(validator.validate(path), result);
    QCOMPARE(validator.isXmlStructureError(), structureError);
    // The schema fixture loads in every row, including the one stopped as not well-formed.
    QVERIFY(!validator.isSchemaError());
    if (count >= 0)
        QCOMPARE(validator.getErrorCount(), size_t(count));
    else
        QVERIFY(validator.getErrorCount() > 0);

    QList<int> gotLevels;
    QList<int> gotLines;
    for (const Finding& record : validator.getErrors()) {
        gotLevels << record.getLevel();
        gotLines << int(record.getLine());
        QCOMPARE(record.getFilename(), path);
        QVERIFY(!record.getMsg().isEmpty());
    }
    QCOMPARE(gotLevels, levels);
    QCOMPARE(gotLines, lines);
}

void tst_XmlSchemaValidator::structureCheck_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("levels");

    // Passes with no records although no schema or DTD is given: only the structure is checked.
    QTest::newRow("well-formed") << QByteArray("<a><b/></a>") << true << QList<int>();
    // A warning in the document's own entity fails the structure check.
    QTest::newRow("warning only") << onlyWarnings << false << QList<int>{Finding::Warning};
    // Two FatalError records are expected from one document, so the check keeps reporting after
    // the first mismatched tag.
    QTest::newRow("unclosed tags") << QByteArray("<a>\n<b>\n</a>") << false
                                   << QList<int>{Finding::FatalError, Finding::FatalError};
    QTest::newRow("billion laughs") << billionLaughs() << false << QList<int>{Finding::FatalError};
}

void tst_XmlSchemaValidator::structureCheck()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, result);
    QFETCH(QList<int>, levels);

    const QString path = m_docs.write(QTest::currentDataTag() + QStringLiteral(".xml"), document);
    XmlSchemaValidator validator;
    // No setSchema is needed here; the path reaches the parser as an XStr.
    QCOMPARE(validator.checkXmlStructure(XStr(path)), result);
    QList<int> gotLevels;
    for (const Finding& record : validator.getErrors())
        gotLevels << record.getLevel();
    QCOMPARE(gotLevels, levels);
    QCOMPARE(validator.getErrorCount(), size_t(levels.size()));
}

void tst_XmlSchemaValidator::malformedBytesPosition_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("line");

    // The bad bytes follow "<b>ab" on the next to last line: column 6.
    const auto doc = [](const QByteArray& lineEnd, const QByteArray& bad, int filler = 0) {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + lineEnd + "<a>" + lineEnd;
        for (int i = 0; i < filler; ++i)
            text += "<b>строка " + QByteArray::number(i) + "</b>" + lineEnd;
        return text + "<b>ab" + bad + "</b>" + lineEnd + "</a>" + lineEnd;
    };
    QTest::newRow("LF") << doc("\n", "\xff") << 3;
    QTest::newRow("CR LF") << doc("\r\n", "\xff") << 3;
    QTest::newRow("lone CR") << doc("\r", "\xff") << 3;
    QTest::newRow("encoded surrogate") << doc("\n", "\xed\xa0\x80") << 3;
    QTest::newRow("overlong form") << doc("\n", "\xc0\xaf") << 3;
    QTest::newRow("sequence cut short") << doc("\n", "\xe2\x82") << 3;
    // Far beyond the first block the parser decodes ahead of its scanner.
    QTest::newRow("after 5000 lines") << doc("\n", "\xff", 5000) << 5003;
}

// The parser's decoder runs ahead of its scanner; the record points at the bad bytes.
void tst_XmlSchemaValidator::malformedBytesPosition()
{
    QFETCH(QByteArray, document);
    QFETCH(int, line);

    const QString path = m_docs.write(QStringLiteral("bytes.xml"), document);
    XmlSchemaValidator validator;
    QVERIFY(!validator.checkXmlStructure(XStr(path)));
    QVERIFY(!validator.getErrors().isEmpty());
    // Only the first record is checked. It must point at the bad bytes even if more records follow
    // it.
    const Finding& first = validator.getErrors().first();
    QCOMPARE(first.getLevel(), Finding::FatalError);
    QCOMPARE(first.getLine(), uint64_t(line));
    QCOMPARE(first.getCol(), uint64_t(6));
}

// Documents that would cost time or memory without bound are stopped, in both checks, as not
// well-formed with a diagnostic that says why.
void tst_XmlSchemaValidator::boundedDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("said"); // the start of the last diagnostic; empty: not stopped

    // An empty diagnostic means both checks must succeed: checkXmlStructure returns true and
    // validate sets no structure error.
    QTest::newRow("nesting at the limit") << nested(256) << QString();
    QTest::newRow("nesting past the limit")
        << nested(257) << QStringLiteral("Вложенность элементов глубже 256 уровней");
    // Five bytes a reference, 200000 bytes of text in the document itself, far less than their
    // expansion.
    const QByteArray references = QByteArray("&big;").repeated(40000);
    QTest::newRow("long entity in content")
        << longEntity("]>\n<dmodule kind=\"descript\"><title>" + references + "</title></dmodule>")
        << QStringLiteral("Раскрытые сущности документа длиннее 16777216 символов");
    QTest::newRow("long entity in an attribute")
        << longEntity("]>\n<dmodule kind=\"descript\" x=\"" + references + "\"/>")
        << QStringLiteral("Раскрытые сущности документа длиннее 16777216 символов");
    // Expanded while the DTD is read, where Xerces counts no expansions.
    QTest::newRow("long entity in an attribute default")
        << longEntity("<!ATTLIST dmodule y CDATA \"" + references +
                      "\">]>\n<dmodule kind=\"descript\"/>")
        << QStringLiteral("Разбор документа требует больше 137 МБ памяти");
}

void tst_XmlSchemaValidator::boundedDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, said);

    const QString path = m_docs.write(QTest::currentDataTag() + QStringLiteral(".xml"), document);
    XmlSchemaValidator structure;
    // The same document goes through the structure check alone and then through validate with the
    // schema. Both must agree on whether it is stopped.
    QCOMPARE(structure.checkXmlStructure(XStr(path)), said.isEmpty());
    XmlSchemaValidator validator;
    validator.setSchema(schema);
    validator.validate(path);
    QCOMPARE(validator.isXmlStructureError(), !said.isEmpty());
    if (said.isEmpty())
        return;
    // The limit record must be the last one in both validators, must be fatal and name the
    // document. It must also be counted, since getErrorCount equals the list size.
    for (const XmlSchemaValidator* checked : {&structure, &validator}) {
        QVERIFY(!checked->getErrors().isEmpty());
        const Finding& last = checked->getErrors().constLast();
        QVERIFY2(last.getMsg().startsWith(said), qPrintable(last.getMsg()));
        QCOMPARE(last.getLevel(), Finding::FatalError);
        QCOMPARE(last.getFilename(), path);
        QCOMPARE(checked->getErrorCount(), size_t(checked->getErrors().size()));
    }
}

void tst_XmlSchemaValidator::validateWithoutSchemaOrDocument()
{
    const QString path = m_docs.write(QStringLiteral("plain.xml"), "<dmodule/>");
    XmlSchemaValidator noSchema;
    // Without setSchema, validate fails and sets the schema flag but adds no record and no
    // structure error.
    QVERIFY(!noSchema.validate(path));
    QVERIFY(noSchema.isSchemaError());
    QVERIFY(!noSchema.isXmlStructureError());
    QCOMPARE(noSchema.getErrorCount(), size_t(0));
    QVERIFY(noSchema.getErrors().isEmpty());

    XmlSchemaValidator noDocument;
    noDocument.setSchema(schema);
    // With a schema but a null path, validate fails with neither flag set.
    QVERIFY(!noDocument.validate(QString()));
    QVERIFY(!noDocument.isSchemaError());
    QVERIFY(!noDocument.isXmlStructureError());
}

void tst_XmlSchemaValidator::remoteReferencesNeverConnect_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("schemaText");

    QTest::newRow("remote DTD")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule SYSTEM "
                          "\"http://127.0.0.1:%1/doc.dtd\">\n<dmodule kind=\"descript\">"
                          "<title>x</title></dmodule>\n")
        << QString();
    QTest::newRow("remote external entity")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE dmodule [<!ENTITY t SYSTEM "
                          "\"https://127.0.0.1:%1/title.ent\">]>\n<dmodule kind=\"descript\">"
                          "<title>&t;</title></dmodule>\n")
        << QString();
    QTest::newRow("schema import by address")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<dmodule><title>x</title></dmodule>\n")
        << QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                          "<xs:import namespace=\"urn:zorvane:ext\" "
                          "schemaLocation=\"http://127.0.0.1:%1/ext-missing.xsd\"/>\n"
                          "<xs:element name=\"dmodule\"><xs:complexType><xs:sequence>"
                          "<xs:element name=\"title\" type=\"xs:string\"/></xs:sequence>"
                          "</xs:complexType></xs:element></xs:schema>\n");
}

// A server on loopback stands where the references point; the check must not knock.
void tst_XmlSchemaValidator::remoteReferencesNeverConnect()
{
    QFETCH(QString, document);
    QFETCH(QString, schemaText);

    QTcpServer server;
    // Listens on an ephemeral loopback port, and that port replaces every "%1" in the row's texts.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const auto withPort = [&port](const QString& text) {
        return QString(text).replace(QStringLiteral("%1"), port).toUtf8();
    };
    const QString path = m_docs.write(tag + QStringLiteral(".xml"), withPort(document));
    const QString schemaPath =
        schemaText.isEmpty() ? schema
                             : m_docs.write(tag + QStringLiteral(".xsd"), withPort(schemaText));

    XmlSchemaValidator validator;
    validator.setSchema(schemaPath);
    QVERIFY(!validator.validate(path));
    // QTcpServer takes incoming connections in the event loop, so events are processed before
    // asking whether any connection is pending.
    QCoreApplication::processEvents();
    QVERIFY(!server.hasPendingConnections());

    // At least one record must name the address with its port, so the report shows which reference
    // was refused.
    bool named = false;
    for (const Finding& record : validator.getErrors())
        named = named || record.getMsg().contains(QStringLiteral("127.0.0.1:") + port);
    QVERIFY2(named, "the blocked address is named in the document's report");
}

void tst_XmlSchemaValidator::records()
{
    const Finding record(QStringLiteral("/д/файл.xml"), QStringLiteral("текст"));
    QCOMPARE(record.getFilename(), QStringLiteral("/д/файл.xml"));
    QCOMPARE(record.getMsg(), QStringLiteral("текст"));
    QCOMPARE(record.getLine(), uint64_t(0));
    QCOMPARE(record.getCol(), uint64_t(0));
    QCOMPARE(record.getLevel(), Finding::FatalError);

    // The report wraps its message as one fatal finding for the path. Its schema is an empty but
    // non-null string and its source is Local.
    const FileValidationReport report(QStringLiteral("/a.xml"), QStringLiteral("сбой"), true);
    QCOMPARE(report.findings.size(), 1);
    QCOMPARE(report.findings.first().getFilename(), QStringLiteral("/a.xml"));
    QCOMPARE(report.findings.first().getMsg(), QStringLiteral("сбой"));
    QCOMPARE(report.findings.first().getLevel(), Finding::FatalError);
    QVERIFY(report.xmlStructureError);
    QVERIFY(!report.schema.isNull());
    QVERIFY(report.schema.isEmpty());
    QCOMPARE(report.schemaSource, SchemaSource::Local);
}

void tst_XmlSchemaValidator::xstrRoundTrip()
{
    // The musical symbol needs a surrogate pair, so text.size() is 21 UTF-16 units for 20
    // characters. XStr must report the same 21.
    const QString text = QStringLiteral("Схема 𝄞 descript.xsd");
    XStr str(text);
    QCOMPARE(str.q_str(), text);
    QCOMPARE(str.size(), size_t(text.size()));

    // The copy must keep its own text after the original is reassigned.
    XStr copy(str);
    str = XStr("other");
    QCOMPARE(copy.q_str(), text);
    QCOMPARE(str.q_str(), QStringLiteral("other"));
    copy = static_cast<const XMLCh*>(copy); // assigning its own buffer keeps the text
    QCOMPARE(copy.q_str(), text);

    // After clear, the XStr is empty and q_str gives a null QString, the same state as a
    // default-constructed one.
    copy.clear();
    QVERIFY(copy.isEmpty());
    QVERIFY(copy.q_str().isNull());
    QVERIFY(XStr().isEmpty());
}

// The parser learns that an id is missing at the end of the document; the record is placed at
// the attribute that first refers to it, one record for each missing id, as the parser counts
// them.
void tst_XmlSchemaValidator::missingIdsAtTheirReferences_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("body");
    // Records are compared after sorting, so the rows list places in sorted order rather than in
    // the order reported.
    QTest::addColumn<QStringList>("places"); // "line:column" of the records, sorted

    QTest::newRow("three dangling references on three lines")
        << QByteArray("UTF-8")
        << QStringLiteral("<para id=\"p1\"/>\n<internalRef internalRefId=\"x\"/>\n"
                          "<internalRef internalRefId=\"p1\"/>\n<internalRef internalRefId=\"y\"/>\n"
                          "<internalRef internalRefId=\"z\"/>")
        << QStringList{"5:14", "7:14", "8:14"};
    // The one record sits at the targets attribute, column 7 after "<refs ", not at the missing q
    // inside its value.
    QTest::newRow("one missing among the ids of an IDREFS")
        << QByteArray("UTF-8") << QStringLiteral("<para id=\"p1\"/>\n\n<refs targets=\"p1  q\"/>")
        << QStringList{"6:7"};
    QTest::newRow("the same missing id twice: at the first reference")
        << QByteArray("UTF-8")
        << QStringLiteral("<internalRef internalRefId=\"m\"/>\n<para/>\n<internalRef "
                          "internalRefId=\"m\"/>")
        << QStringList{"4:14"};
    // A reference resolved by a later id gives no record, and validate succeeds.
    QTest::newRow("id declared after its reference")
        << QByteArray("UTF-8")
        << QStringLiteral("<internalRef internalRefId=\"late\"/>\n<para id=\"late\"/>")
        << QStringList();
    QTest::newRow("attribute lines above the end of its tag")
        << QByteArray("UTF-8")
        << QStringLiteral("<refs\r\n   note=\"a > b, targets='x'\"\r\n\ttargets = 'q'\r\n\r\n/>")
        << QStringList{"6:2"};
    // "<refs note=\"ссылка\" " is 20 characters, so targets starts at column 21. Counting the six
    // Cyrillic letters as two UTF-8 bytes each would give 27.
    QTest::newRow("columns counted in characters of a one-byte encoding")
        << QByteArray("windows-1251")
        << QStringLiteral("<refs note=\"ссылка\" targets=\"нет\"/>") << QStringList{"4:21"};
}

void tst_XmlSchemaValidator::missingIdsAtTheirReferences()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, body);
    QFETCH(QStringList, places);

    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<dmodule "
                                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                        "xsi:noNamespaceSchemaLocation=\"ids.xsd\">\n%2\n</dmodule>\n")
                             .arg(QString::fromLatin1(encoding), body);
    // The text is encoded with the codec named in its own declaration, so the bytes on disk match
    // what the parser is told.
    const QString path = m_docs.write(QStringLiteral("ids.xml"),
                                      QTextCodec::codecForName(encoding)->fromUnicode(text));
    XmlSchemaValidator validator;
    validator.setSchema(TestDocuments::fixture(QStringLiteral("ids/ids.xsd")));
    // The document passes only in the rows that expect no records.
    QCOMPARE(validator.validate(path), places.isEmpty());
    QStringList found;
    for (const Finding& finding : validator.getErrors()) {
        QVERIFY2(finding.getMsg().contains(QStringLiteral("которого нет в документе")),
                 qPrintable(finding.getMsg()));
        found.append(QStringLiteral("%1:%2").arg(finding.getLine()).arg(finding.getCol()));
    }
    found.sort();
    QCOMPARE(found, places);
    // The error count must equal the records, one for each missing id.
    QCOMPARE(validator.getErrorCount(), size_t(places.size()));
}

QTEST_GUILESS_MAIN(tst_XmlSchemaValidator)
#include "tst_XmlSchemaValidator.moc"
