/*
 * Tests SchemaDeclarationIndex, which finds the file and line where a schema declares an element,
 * attribute or type, following includes only within the schema's folder. initTestCase initialises
 * Xerces and writes the schemas and an external entity into one TestDocuments folder;
 * cleanupTestCase terminates Xerces. The cases look up names and check that forSchema shares one
 * index per schema until the file's modification time changes. They also run XmlSchemaValidator to
 * see each error carry its Russian text, the parser's text and the declaration it concerns. The
 * expected line numbers depend on the exact layout of the schema texts below.
 */
#include "../ThreadsAtOnce.h"
#include "TestDocuments.h"
#include "validation/SchemaDeclarationIndex.h"
#include "validation/XmlSchemaValidator.h"

#include <QTest>
#include <xercesc/util/PlatformUtils.hpp>

using Kind = DiagnosticTranslator::Kind;

class tst_SchemaDeclarationIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Pairs with the Initialize in initTestCase, after every case has run.
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    void find_data();
    void find();
    void outsideTheFolderNotRead();
    void filesNamedAsReached();
    void readAgainOnlyWhenChanged();
    void diagnosticsAtTheirDeclarations_data();
    void diagnosticsAtTheirDeclarations();
    void sharedByThreads();

private:
    TestDocuments m_docs;
    // The path of main.xsd, set in initTestCase and used by find and the validator cases.
    QString m_schema;
};

// Lets the kind enum be a data column.
Q_DECLARE_METATYPE(Kind)

namespace {

// The document's type and its local declarations in the schema named by documents, the types
// it refers to in a file it includes from a subfolder. Line numbers are what the cases expect.
const QByteArray mainSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="parts/common.xsd"/>
  <xs:element name="dmodule" type="dmoduleType"/>
  <xs:complexType name="dmoduleType">
    <xs:sequence>
      <xs:element name="issueDate" type="xs:string"/>
      <xs:element name="dmTitle" type="xs:string"/>
      <xs:element ref="status" minOccurs="0"/>
      <xs:element name="code" minOccurs="0">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:pattern value="[A-Z]{3}"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="infoCode" use="required"
                  type="xs:string"/>
    <xs:attribute name="mode" type="modeType"/>
  </xs:complexType>
</xs:schema>
)";

QByteArray commonSchema()
{
    QByteArray text = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="status" type="statusType"/>
  <xs:simpleType name="statusType">
    <xs:restriction base="xs:string">
)";
    for (int i = 1; i <= 25; ++i)
        text += QStringLiteral("      <xs:enumeration value=\"v%1\"/>\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    return text + R"(    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="modeType">
    <xs:restriction base="xs:string"><xs:enumeration value="a"/><xs:enumeration value="b"/></xs:restriction>
  </xs:simpleType>
</xs:schema>
)";
}

// Includes a file outside the schema folder, which is never read.
const QByteArray reachingOut = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="../elsewhere.xsd"/>
  <xs:element name="near" type="xs:string"/>
</xs:schema>
)";

const QByteArray elsewhereSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="far" type="xs:string"/>
</xs:schema>
)";

// Prepended only to documents whose body uses &ext;, so the other cases have no DOCTYPE.
const QString externalEntity =
    QStringLiteral("<!DOCTYPE dmodule [<!ENTITY ext SYSTEM \"ext.ent\">]>\n");

} // namespace

void tst_SchemaDeclarationIndex::initTestCase()
{
    // Initialised once for the whole run, before any validator is made.
    xercesc::XMLPlatformUtils::Initialize();
    m_schema = m_docs.write(QStringLiteral("schemas/main.xsd"), mainSchema);
    m_docs.write(QStringLiteral("schemas/parts/common.xsd"), commonSchema());
    m_docs.write(QStringLiteral("elsewhere.xsd"), elsewhereSchema);
    m_docs.write(QStringLiteral("schemas/reaching.xsd"), reachingOut);
    // issueDate declares no attribute foo, so using this entity yields an error placed in this
    // file.
    m_docs.write(QStringLiteral("ext.ent"), "<issueDate foo=\"1\">d</issueDate>");
}

void tst_SchemaDeclarationIndex::find_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // relative to the documents' folder; empty: not found
    // Expected line; 0 with an empty file means not found.
    QTest::addColumn<int>("line");

    const QString main = QStringLiteral("schemas/main.xsd");
    const QString common = QStringLiteral("schemas/parts/common.xsd");
    QTest::newRow("global element") << Kind::Element << "dmodule" << main << 4;
    // A local element inside the complex type is found too, at its own line.
    QTest::newRow("local element") << Kind::Element << "dmTitle" << main << 8;
    QTest::newRow("global before a reference") << Kind::Element << "status" << common << 3;
    QTest::newRow("tag over two lines: where it opens")
        << Kind::Attribute << "infoCode" << main << 18;
    QTest::newRow("complex type") << Kind::Type << "dmoduleType" << main << 5;
    QTest::newRow("simple type of an included file") << Kind::Type << "modeType" << common << 33;
    // Any matches a declaration of whatever kind, here a type.
    QTest::newRow("any kind") << Kind::Any << "statusType" << common << 4;
    // dmTitle is declared only as an element, so asking for an attribute finds nothing.
    QTest::newRow("kind asked for only") << Kind::Attribute << "dmTitle" << QString() << 0;
    QTest::newRow("unknown") << Kind::Any << "bogus" << QString() << 0;
}

void tst_SchemaDeclarationIndex::find()
{
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(int, line);
    // Built directly from the path, not through the shared forSchema.
    const SchemaDeclarationIndex index(m_schema);
    const SchemaDeclarationIndex::Place place = index.find(kind, name);
    // Expected files are made absolute under the documents' folder; not found must give an empty
    // file.
    QCOMPARE(place.file, file.isEmpty() ? QString() : m_docs.path(file));
    QCOMPARE(place.line, line);
}

// An include is followed only within the schema folder: the schema pane shows no other file.
void tst_SchemaDeclarationIndex::outsideTheFolderNotRead()
{
    // reaching.xsd includes ../elsewhere.xsd, which lies outside its folder.
    const SchemaDeclarationIndex index(m_docs.path(QStringLiteral("schemas/reaching.xsd")));
    QCOMPARE(index.find(Kind::Element, QStringLiteral("near")).line, 4);
    QCOMPARE(index.find(Kind::Element, QStringLiteral("far")).line, 0);
    const SchemaDeclarationIndex far(m_docs.path(QStringLiteral("elsewhere.xsd")));
    // The same declaration is found when its own file is the schema.
    QCOMPARE(far.find(Kind::Element, QStringLiteral("far")).line, 3);
}

// A schema folder reached through a link is named so in the schema pane, as in the results.
void tst_SchemaDeclarationIndex::filesNamedAsReached()
{
    const QString linked = m_docs.path(QStringLiteral("linked"));
    // Makes linked a link to the schemas folder.
    QVERIFY(QFile::link(m_docs.path(QStringLiteral("schemas")), linked));
    const SchemaDeclarationIndex index(linked + QStringLiteral("/main.xsd"));
    const SchemaDeclarationIndex::Place place = index.find(Kind::Type, QStringLiteral("modeType"));
    // The included file is named under the link, not under schemas/.
    QCOMPARE(place.file, linked + QStringLiteral("/parts/common.xsd"));
    QCOMPARE(place.line, 33);
}

void tst_SchemaDeclarationIndex::readAgainOnlyWhenChanged()
{
    // A fresh folder, so forSchema has not been asked for this path before.
    TestDocuments docs;
    const QString path = docs.write(QStringLiteral("one.xsd"), elsewhereSchema);
    const auto first = SchemaDeclarationIndex::forSchema(path);
    // A second request for an unchanged file gives the very same shared index.
    QCOMPARE(SchemaDeclarationIndex::forSchema(path), first);
    QCOMPARE(first->find(Kind::Element, QStringLiteral("far")).line, 3);

    QByteArray moved = elsewhereSchema;
    moved.replace("<xs:element", "\n<xs:element");
    docs.write(QStringLiteral("one.xsd"), moved);
    // Written within the file system's timestamp granularity, the file may not look changed.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                             QFileDevice::FileModificationTime));
    file.close();
    const auto second = SchemaDeclarationIndex::forSchema(path);
    // A changed file gives a new index object, read from the new text.
    QVERIFY(second != first);
    QCOMPARE(second->find(Kind::Element, QStringLiteral("far")).line, 4);
}

// Each diagnostic of the schema check: in Russian, the parser's text kept, and at the
// declaration it concerns.
void tst_SchemaDeclarationIndex::diagnosticsAtTheirDeclarations_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("russian");
    QTest::addColumn<QStringList>("original");
    QTest::addColumn<QStringList>("declarations"); // file:line; empty: none

    // The two required elements; cases add to it or replace it.
    const QString valid = QStringLiteral("<issueDate>d</issueDate><dmTitle>t</dmTitle>");
    const QString main = QStringLiteral("schemas/main.xsd:%1");
    const QString common = QStringLiteral("schemas/parts/common.xsd:%1");
    // The first twenty values as the message quotes them, each followed by a comma and a space.
    QString twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += QStringLiteral("«v%1», ").arg(i, 2, 10, QLatin1Char('0'));

    QTest::newRow("in an external entity: placed in the message, declared in the schema")
        << "infoCode=\"x\""
        << "&ext;<dmTitle>t</dmTitle>"
        << QStringList{"В файле " + m_docs.path("ext.ent") +
                       ", строка 1, столбец 20: Атрибут «foo» не объявлен для элемента "
                       "«issueDate»"}
        << QStringList{"В файле " + m_docs.path("ext.ent") +
                       ", строка 1, столбец 20: attribute 'foo' is not declared for element "
                       "'issueDate'"}
        << QStringList{main.arg(7)};
    QTest::newRow("unknown element: its parent's content model, then the parent")
        << "infoCode=\"x\""
        << "<issueDate>d</issueDate><bogus/><dmTitle>t</dmTitle>"
        << QStringList{"Элемент «bogus» не объявлен в схеме",
                       "Элемент «bogus» здесь не допускается: модель содержимого "
                       "«(issueDate,dmTitle,status?,code?)»"}
        << QStringList{"no declaration found for element 'bogus'",
                       "element 'bogus' is not allowed for content model "
                       "'(issueDate,dmTitle,status?,code?)'"}
        << QStringList{main.arg(5), main.arg(4)};
    // No attributes at all, so the required one is reported at its declaration.
    QTest::newRow("missing attribute")
        << "" << valid << QStringList{"Нет обязательного атрибута «infoCode»"}
        << QStringList{"missing required attribute 'infoCode'"} << QStringList{main.arg(18)};
    QTest::newRow("bad value of an element: its type in an included file")
        << "infoCode=\"x\"" << valid + "<status>zz</status>"
        << QStringList{"Значение «zz» не входит в перечисление допустимых значений: " + twenty +
                       "…"}
        << QStringList{"value 'zz' not in enumeration"} << QStringList{common.arg(4)};
    QTest::newRow("bad value of an attribute")
        << "infoCode=\"x\" mode=\"c\"" << valid
        << QStringList{"Значение «c» не входит в перечисление допустимых значений: «a», «b»"}
        << QStringList{"value 'c' not in enumeration"} << QStringList{main.arg(20)};
    QTest::newRow("pattern of an anonymous type: its element")
        << "infoCode=\"x\"" << valid + "<code>abc</code>"
        << QStringList{"Значение «abc» не соответствует шаблону (фасет pattern) «[A-Z]{3}»"}
        << QStringList{"value 'abc' does not match regular expression facet '[A-Z]{3}'"}
        << QStringList{main.arg(10)};
    // The elements are in the wrong order; the error is tied to the one met out of place.
    QTest::newRow("content model")
        << "infoCode=\"x\""
        << "<dmTitle>t</dmTitle><issueDate>d</issueDate>"
        << QStringList{"Элемент «dmTitle» здесь не допускается: модель содержимого "
                       "«(issueDate,dmTitle,status?,code?)»"}
        << QStringList{"element 'dmTitle' is not allowed for content model "
                       "'(issueDate,dmTitle,status?,code?)'"}
        << QStringList{main.arg(8)};
}

void tst_SchemaDeclarationIndex::diagnosticsAtTheirDeclarations()
{
    QFETCH(QString, attributes);
    QFETCH(QString, body);
    QFETCH(QStringList, russian);
    QFETCH(QStringList, original);
    QFETCH(QStringList, declarations);

    // The document is named by the data tag, with colons replaced by underscores because some file
    // systems forbid a colon.
    const QString document =
        m_docs.write(QStringLiteral("%1.xml")
                         .arg(QTest::currentDataTag())
                         .replace(QLatin1Char(':'), QLatin1Char('_')),
                     QStringLiteral("<?xml version=\"1.0\"?>\n%1<dmodule %2>%3</dmodule>\n")
                         .arg(body.contains(QLatin1String("&ext;")) ? externalEntity : QString(),
                              attributes, body)
                         .toUtf8());
    XmlSchemaValidator validator;
    validator.setSchema(m_schema);
    // Every case must fail validation.
    QVERIFY(!validator.validate(document));
    QStringList gotRussian;
    QStringList gotOriginal;
    QStringList gotDeclarations;
    for (const Finding& record : validator.getErrors()) {
        gotRussian << record.getMsg();
        gotOriginal << record.getOriginalMsg();
        // Each error's declaration is written as a path relative to the documents' folder plus a
        // line, or empty when it has no file.
        gotDeclarations
            << (record.getRelated().file.isEmpty()
                    ? QString()
                    : QStringLiteral("%1:%2")
                          .arg(QDir(m_docs.dir()).relativeFilePath(record.getRelated().file))
                          .arg(record.getRelated().line));
    }
    // The parser's text is compared first, so a change in its wording shows as such and not as a
    // translation mismatch.
    QCOMPARE(gotOriginal, original);
    QCOMPARE(gotRussian, russian);
    QCOMPARE(gotDeclarations, declarations);
}

// The checking threads ask for a schema's index at once, each time it has changed: it is read
// once per change, and every thread gets that one.
void tst_SchemaDeclarationIndex::sharedByThreads()
{
    // Fresh documents, so no earlier case's index of these paths is reused.
    TestDocuments docs;
    const QStringList schemas{docs.write(QStringLiteral("schemas/main.xsd"), mainSchema),
                              docs.write(QStringLiteral("schemas/other.xsd"), elsewhereSchema)};
    docs.write(QStringLiteral("schemas/parts/common.xsd"), commonSchema());
    // Each round sets both schemas' times to start plus round plus one seconds, a new time each
    // round, so every round counts as a change.
    const QDateTime start = QDateTime::currentDateTime();

    constexpr int threads = 8;
    constexpr int rounds = 25;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& schema : schemas) {
            QFile file(schema);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(start.addSecs(round + 1), QFileDevice::FileModificationTime));
        }
        // What one thread got: both indexes and one line looked up in each.
        struct Seen
        {
            std::shared_ptr<const SchemaDeclarationIndex> main;
            std::shared_ptr<const SchemaDeclarationIndex> other;
            int modeType = 0;
            int far = 0;
        };
        // One slot per thread, written only by that thread.
        QVector<Seen> seen(threads);
        runAtOnce(threads, [&](int thread) {
            Seen& mine = seen[thread];
            // Half the threads ask in the other order, so that both schemas are contended.
            const bool reversed = thread % 2;
            mine.main = SchemaDeclarationIndex::forSchema(schemas.at(reversed ? 1 : 0));
            mine.other = SchemaDeclarationIndex::forSchema(schemas.at(reversed ? 0 : 1));
            // Puts the indexes back in their named places after asking in reverse order.
            if (reversed)
                std::swap(mine.main, mine.other);
            mine.modeType = mine.main->find(Kind::Type, QStringLiteral("modeType")).line;
            mine.far = mine.other->find(Kind::Element, QStringLiteral("far")).line;
        });
        // Every thread must hold the same index objects, not equal copies, showing each schema was
        // read once in this round.
        for (const Seen& one : qAsConst(seen)) {
            QCOMPARE(one.main, seen.first().main);
            QCOMPARE(one.other, seen.first().other);
            QCOMPARE(one.modeType, 33);
            QCOMPARE(one.far, 3);
        }
    }
}

QTEST_GUILESS_MAIN(tst_SchemaDeclarationIndex)
#include "tst_SchemaDeclarationIndex.moc"
