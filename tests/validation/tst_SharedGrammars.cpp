#include "TestDocuments.h"
#include "validation/GrammarStore.h"
#include "validation/SchemaGrammarCache.h"
#include "validation/XmlSchemaValidator.h"

#include <QTest>
#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <thread>

// One grammar checked against by several threads at once, as the checking threads of a run
// do: every thread gets exactly the records one thread alone gets. The documents start
// together, so that a part of the grammar that Xerces would build on first use is first used
// by several threads at the same moment; the sanitizer builds watch the memory they share.
class tst_SharedGrammars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void schemasLoadedSideBySide();
    void sameRecordsOnEveryThread_data();
    void sameRecordsOnEveryThread();

private:
    static QString check(const QString& document, SchemaGrammarCache* cache, const QString& schema);

    TestDocuments m_files;
    QString m_schema;
    QStringList m_documents;
    QStringList m_expected;
};

namespace {

constexpr int typeCount = 40;
constexpr int derivationDepth = 5;

// Types derived from each other by extension, each adding a choice and attributes with
// patterns and enumerations, and elements that use them: many content models for the threads
// to meet for the first time at once.
QByteArray schemaText()
{
    QByteArray text = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                      "<xs:simpleType name=\"code\"><xs:restriction base=\"xs:string\">"
                      "<xs:pattern value=\"[A-Z]{2}-[0-9]{3}\"/></xs:restriction></xs:simpleType>\n"
                      "<xs:simpleType name=\"state\"><xs:restriction base=\"xs:token\">"
                      "<xs:enumeration value=\"new\"/><xs:enumeration value=\"done\"/>"
                      "</xs:restriction></xs:simpleType>\n";
    for (int t = 0; t < typeCount; ++t) {
        for (int d = 0; d < derivationDepth; ++d) {
            const QByteArray name = "t" + QByteArray::number(t) + "_" + QByteArray::number(d);
            const QByteArray parts =
                "<xs:sequence><xs:element name=\"a" + QByteArray::number(d) +
                "\" type=\"xs:string\" minOccurs=\"0\"/><xs:choice maxOccurs=\"3\">"
                "<xs:element name=\"b" +
                QByteArray::number(d) + "\" type=\"code\"/><xs:element name=\"c" +
                QByteArray::number(d) + "\" type=\"xs:int\"/></xs:choice></xs:sequence>" +
                "<xs:attribute name=\"s" + QByteArray::number(d) + "\" type=\"state\"/>";
            if (d == 0) {
                text += "<xs:complexType name=\"" + name + "\">" + parts + "</xs:complexType>\n";
            } else {
                text += "<xs:complexType name=\"" + name +
                        "\"><xs:complexContent><xs:extension base=\"t" + QByteArray::number(t) +
                        "_" + QByteArray::number(d - 1) + "\">" + parts +
                        "</xs:extension></xs:complexContent></xs:complexType>\n";
            }
        }
    }
    text += "<xs:element name=\"dmodule\"><xs:complexType><xs:choice maxOccurs=\"unbounded\">";
    for (int t = 0; t < typeCount; ++t) {
        text += "<xs:element name=\"e" + QByteArray::number(t) + "\" type=\"t" +
                QByteArray::number(t) + "_" + QByteArray::number(derivationDepth - 1) + "\"/>";
    }
    text += "</xs:choice></xs:complexType></xs:element>\n</xs:schema>\n";
    return text;
}

// A conforming element of type t, or one with faults of every kind when `faulty`.
QByteArray element(int t, bool faulty)
{
    QByteArray body;
    for (int d = 0; d < derivationDepth; ++d) {
        const QByteArray n = QByteArray::number(d);
        body += "<a" + n + ">т</a" + n + ">";
        body += faulty && d == 2 ? "<c" + n + ">не число</c" + n + ">"
                                 : "<b" + n + ">AB-123</b" + n + ">";
        if (faulty && d == 3)
            body += "<b" + n + ">ab</b" + n + "><zz/>";
    }
    const QByteArray state = faulty ? "half" : "done";
    return "<e" + QByteArray::number(t) + " s1=\"" + state + "\">" + body + "</e" +
           QByteArray::number(t) + ">";
}

} // namespace

void tst_SharedGrammars::initTestCase()
{
    xercesc::XMLPlatformUtils::Initialize();
    m_schema = m_files.write(QStringLiteral("s/doc.xsd"), schemaText());
    for (int i = 0; i < 24; ++i) {
        QByteArray body;
        // Each document starts with a different type, so the threads meet many first uses.
        for (int k = 0; k < typeCount; ++k)
            body += element((i * 7 + k) % typeCount, (i + k) % 5 == 0);
        m_documents << m_files.write(QStringLiteral("d%1.xml").arg(i),
                                     "<dmodule>" + body + "</dmodule>");
    }
    for (const QString& document : qAsConst(m_documents))
        m_expected << check(document, nullptr, m_schema);
    QVERIFY2(m_expected.first().startsWith(QLatin1Char('0')), qPrintable(m_expected.first()));
}

void tst_SharedGrammars::cleanupTestCase()
{
    xercesc::XMLPlatformUtils::Terminate();
}

QString tst_SharedGrammars::check(const QString& document, SchemaGrammarCache* cache,
                                  const QString& schema)
{
    XmlSchemaValidator validator;
    validator.setGrammarCache(cache);
    validator.setSchema(schema);
    QStringList lines{QString::number(validator.validate(document))};
    for (const Finding& e : validator.getErrors())
        lines << QStringLiteral("%1:%2 %3").arg(e.getLine()).arg(e.getCol()).arg(e.getMsg());
    return lines.join(QLatin1Char('\n'));
}

// Two schemas made shareable at the same moment, as the loaders of a schema set do. First in
// this program, so the maps of the built-in types, which every grammar shares, are not built
// yet: both loaders come to build them.
void tst_SharedGrammars::schemasLoadedSideBySide()
{
    const QString other = m_files.write(QStringLiteral("t/doc.xsd"), schemaText());
    const QStringList schemas{m_schema, other};
    std::atomic<int> waiting{2};
    std::vector<QString> seen(2);
    std::vector<std::thread> loaders;
    for (int l = 0; l < 2; ++l) {
        loaders.emplace_back([&, l] {
            SchemaGrammarCache cache(nullptr);
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            seen[size_t(l)] = check(m_documents.first(), &cache, schemas.at(l));
        });
    }
    for (std::thread& loader : loaders)
        loader.join();
    QCOMPARE(seen[0], m_expected.first());
    QCOMPARE(seen[1], m_expected.first());
}

void tst_SharedGrammars::sameRecordsOnEveryThread_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("stored");
    QTest::newRow("two threads, loaded") << 2 << false;
    QTest::newRow("four threads, loaded") << 4 << false;
    QTest::newRow("two threads, read from the store") << 2 << true;
    QTest::newRow("four threads, read from the store") << 4 << true;
}

void tst_SharedGrammars::sameRecordsOnEveryThread()
{
    QFETCH(int, threads);
    QFETCH(bool, stored);

    QTemporaryDir storeDir;
    std::shared_ptr<GrammarStore> store;
    if (stored) {
        store = std::make_shared<GrammarStore>(storeDir.path());
        SchemaGrammarCache writer(store);
        QVERIFY(writer.grammarFor(m_schema)->problems.isEmpty());
        QVERIFY(store->read(m_schema));
    }
    SchemaGrammarCache cache(store);

    std::atomic<int> waiting{threads};
    std::vector<QStringList> seen{size_t(threads)};
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            // The grammar is asked for by all threads at once too.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < m_documents.size(); ++i) {
                    const int at = (i + w * 5) % m_documents.size();
                    seen[size_t(w)] << QString::number(at) + QLatin1Char(' ') +
                                           check(m_documents.at(at), &cache, m_schema);
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    for (int w = 0; w < threads; ++w) {
        QCOMPARE(seen[size_t(w)].size(), 3 * m_documents.size());
        for (const QString& record : seen[size_t(w)]) {
            const int at = record.section(QLatin1Char(' '), 0, 0).toInt();
            QCOMPARE(record.section(QLatin1Char(' '), 1), m_expected.at(at));
        }
    }
}

QTEST_GUILESS_MAIN(tst_SharedGrammars)
#include "tst_SharedGrammars.moc"
