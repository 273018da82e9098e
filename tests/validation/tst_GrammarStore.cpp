#include "TestDocuments.h"
#include "validation/GrammarDependencies.h"
#include "validation/GrammarStore.h"
#include "validation/SchemaCatalog.h"
#include "validation/SchemaDeclarationIndex.h"
#include "validation/SchemaGrammarCache.h"
#include "validation/XmlSchemaValidator.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

// Compiled schemas kept between runs: an entry is used only while it is intact and every file
// its schema was built from is unchanged, and whatever is wrong with it, checking goes on with
// the schema loaded from its files.
class tst_GrammarStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void storedSchemaChecksAsLoadedOne();
    void entryNotTrusted_data();
    void entryNotTrusted();
    void fileRewrittenWithItsTimeKept();
    void entryOfAnotherCatalog();
    void folderThatCannotBeWritten();
    void leastRecentlyUsedGoBeyondTheSize();

private:
    // The verdicts of a conforming and of a non-conforming document, checked through a
    // fresh cache over the store.
    QString verdicts(const GrammarStore& store,
                     std::shared_ptr<const SchemaCatalog> catalog = nullptr) const;
    QString schema() const { return m_files.path(QStringLiteral("s/doc.xsd")); }

    TestDocuments m_files;
    QString m_good;
    QString m_bad;
};

using Spoil = std::function<void(const QString& entry, TestDocuments& files)>;
Q_DECLARE_METATYPE(Spoil)

namespace {

const QByteArray schemaText =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:include schemaLocation=\"types.xsd\"/>\n"
    "  <xs:import namespace=\"urn:zorvane:opt\" schemaLocation=\"opt.xsd\"/>\n"
    "  <xs:element name=\"dmodule\" type=\"moduleType\"/>\n"
    "</xs:schema>\n";

QByteArray typesText(const char* kinds)
{
    return QByteArray("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                      "  <xs:import namespace=\"http://www.w3.org/XML/1998/namespace\"\n"
                      "             schemaLocation=\"http://www.w3.org/2001/xml.xsd\"/>\n"
                      "  <xs:complexType name=\"moduleType\">\n"
                      "    <xs:sequence><xs:element name=\"title\" type=\"xs:string\"/>"
                      "</xs:sequence>\n"
                      "    <xs:attribute name=\"kind\" use=\"required\"><xs:simpleType>"
                      "<xs:restriction base=\"xs:string\"><xs:pattern value=\"") +
           kinds +
           "\"/></xs:restriction></xs:simpleType></xs:attribute>\n"
           "    <xs:attribute ref=\"xml:lang\"/>\n"
           "  </xs:complexType>\n"
           "</xs:schema>\n";
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

void tst_GrammarStore::initTestCase()
{
    xercesc::XMLPlatformUtils::Initialize();
    m_good = m_files.write(QStringLiteral("good.xml"),
                           "<dmodule kind=\"descript\" xml:lang=\"ru\"><title>Т</title></dmodule>");
    m_bad = m_files.write(QStringLiteral("bad.xml"), "<dmodule kind=\"draft\"><para/></dmodule>");
}

void tst_GrammarStore::cleanupTestCase()
{
    xercesc::XMLPlatformUtils::Terminate();
}

void tst_GrammarStore::init()
{
    m_files.write(QStringLiteral("s/doc.xsd"), schemaText);
    m_files.write(QStringLiteral("s/types.xsd"), typesText("descript|proced"));
    QFile::remove(m_files.path(QStringLiteral("s/opt.xsd")));
    QDir(m_files.path(QStringLiteral("store"))).removeRecursively();
}

QString tst_GrammarStore::verdicts(const GrammarStore& store,
                                   std::shared_ptr<const SchemaCatalog> catalog) const
{
    SchemaGrammarCache cache(std::make_shared<GrammarStore>(store), std::move(catalog));
    QStringList lines;
    for (const QString& document : {m_good, m_bad}) {
        XmlSchemaValidator validator;
        validator.setGrammarCache(&cache);
        validator.setSchema(schema());
        lines << QString::number(validator.validate(document));
        for (const Finding& e : validator.getErrors())
            lines << QStringLiteral("%1:%2 %3").arg(e.getLine()).arg(e.getCol()).arg(e.getMsg());
    }
    return lines.join(QLatin1Char('\n'));
}

void tst_GrammarStore::storedSchemaChecksAsLoadedOne()
{
    const GrammarStore store(m_files.path(QStringLiteral("store")));
    QVERIFY(!store.read(schema()));
    const QString loaded = verdicts(store);
    QVERIFY2(loaded.startsWith(QStringLiteral("1\n0\n")), qPrintable(loaded));
    QVERIFY(QFile::exists(store.entryPath(schema())));

    const std::unique_ptr<CompiledSchema> stored = store.read(schema());
    QVERIFY(stored && stored->pool);
    QVERIFY(stored->problems.isEmpty());
    QCOMPARE(verdicts(store), loaded);
    // Reading an entry leaves it as it was.
    QVERIFY(store.read(schema()));

    // The declarations come with the grammar, placed where the schema's files place them.
    QVERIFY(stored->declarations);
    const SchemaDeclarationIndex fromFiles(schema());
    for (const auto& [kind, name] :
         {std::make_pair(DiagnosticTranslator::Kind::Element, "dmodule"),
          std::make_pair(DiagnosticTranslator::Kind::Type, "moduleType")}) {
        const SchemaDeclarationIndex::Place expected = fromFiles.find(kind, QLatin1String(name));
        const SchemaDeclarationIndex::Place found =
            stored->declarations->find(kind, QLatin1String(name));
        QVERIFY2(expected.line > 0, name);
        QCOMPARE(found.file, expected.file);
        QCOMPARE(found.line, expected.line);
    }
}

void tst_GrammarStore::entryNotTrusted_data()
{
    QTest::addColumn<Spoil>("spoil");
    // Whether the spoiling changed what the schema says about the documents.
    QTest::addColumn<bool>("schemaChanged");

    const auto edit = [](int offset, char value) {
        return Spoil([offset, value](const QString& entry, TestDocuments&) {
            QByteArray bytes = readAll(entry);
            const int at = offset >= 0 ? offset : bytes.size() + offset;
            bytes[at] = char(bytes.at(at) ^ value);
            overwrite(entry, bytes);
        });
    };
    QTest::newRow("truncated") << Spoil([](const QString& entry, TestDocuments&) {
        overwrite(entry, readAll(entry).left(int(QFileInfo(entry).size() / 2)));
    }) << false;
    QTest::newRow("empty") << Spoil([](const QString& entry, TestDocuments&) {
        overwrite(entry, QByteArray());
    }) << false;
    QTest::newRow("byte of the grammar changed") << edit(-100, 0x21) << false;
    QTest::newRow("byte of the checksum changed") << edit(-1, 0x01) << false;
    QTest::newRow("byte of the header changed") << edit(2, 0x40) << false;
    QTest::newRow("not an entry at all") << Spoil([](const QString& entry, TestDocuments&) {
        overwrite(entry, QByteArray(4096, 'z'));
    }) << false;
    QTest::newRow("included file edited") << Spoil([](const QString&, TestDocuments& files) {
        files.write(QStringLiteral("s/types.xsd"), typesText("descript|proced|draft"));
    }) << true;
    QTest::newRow("imported file that was missing appears")
        << Spoil([](const QString&, TestDocuments& files) {
               files.write(QStringLiteral("s/opt.xsd"),
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                           "targetNamespace=\"urn:zorvane:opt\"/>");
           })
        << false;
    QTest::newRow("schema itself edited") << Spoil([](const QString&, TestDocuments& files) {
        files.write(QStringLiteral("s/doc.xsd"), schemaText + "<!-- edited -->\n");
    }) << false;
}

void tst_GrammarStore::entryNotTrusted()
{
    QFETCH(Spoil, spoil);
    QFETCH(bool, schemaChanged);

    const GrammarStore store(m_files.path(QStringLiteral("store")));
    const QString before = verdicts(store);
    const QString entry = store.entryPath(schema());
    QVERIFY(QFile::exists(entry));

    spoil(entry, m_files);
    QVERIFY(!store.read(schema()));

    // The schema is loaded from its files again and the entry written anew.
    const QString after = verdicts(store);
    if (schemaChanged)
        QVERIFY2(after != before && !after.contains(QStringLiteral("'draft'")), qPrintable(after));
    else
        QCOMPARE(after, before);
    QVERIFY(store.read(schema()));
}

// A file is not read again while the system tells of no change since it was read. A copy or an
// archive that puts back the old time of change, without changing the size, must not hide an
// edit that way.
void tst_GrammarStore::fileRewrittenWithItsTimeKept()
{
    const QString types = m_files.path(QStringLiteral("s/types.xsd"));
    {
        // Just written: a change within the same tick of the file system's clock would keep
        // all its times, so the file is read every time until it has settled.
        QFile fresh(types);
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        QCOMPARE(GrammarDependencies::Stamp::of(fresh.handle()).size, qint64(-1));
    }
    QThread::sleep(4);

    const GrammarStore store(m_files.path(QStringLiteral("store")));
    const QString before = verdicts(store);
    QVERIFY(store.read(schema()));

    struct stat old;
    QCOMPARE(::stat(QFile::encodeName(types).constData(), &old), 0);
    const QByteArray edited = typesText("draft|de|proced");
    QCOMPARE(edited.size(), typesText("descript|proced").size());
    overwrite(types, edited);
    const timespec times[2] = {old.st_atim, old.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(types).constData(), times, 0), 0);

    QVERIFY(!store.read(schema()));
    const QString after = verdicts(store);
    QVERIFY2(after != before && after.startsWith(QStringLiteral("0\n")), qPrintable(after));
}

// An entry serves a catalog, or no catalog, only while it maps the schema's includes as the
// catalog the entry was loaded under.
void tst_GrammarStore::entryOfAnotherCatalog()
{
    m_files.write(QStringLiteral("s/alt/types.xsd"), typesText("draft"));
    const QString file =
        m_files.write(QStringLiteral("catalog.xml"),
                      "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                      "  <system systemId=\"types.xsd\" uri=\"s/alt/types.xsd\"/>\n"
                      "</catalog>\n");
    QString why;
    const std::shared_ptr<const SchemaCatalog> catalog = SchemaCatalog::load({file}, &why);
    QVERIFY2(catalog, qPrintable(why));
    const GrammarStore store(m_files.path(QStringLiteral("store")));

    const QString plain = verdicts(store);
    QVERIFY(store.read(schema()));
    QVERIFY(!store.read(schema(), catalog.get()));

    const QString mapped = verdicts(store, catalog);
    QVERIFY2(mapped.startsWith(QStringLiteral("0\n")) && mapped != plain, qPrintable(mapped));
    QVERIFY(store.read(schema(), catalog.get()));
    QVERIFY(!store.read(schema()));
    QCOMPARE(verdicts(store), plain);
}

void tst_GrammarStore::folderThatCannotBeWritten()
{
    // A regular file where the folder would be: nothing can be created below it.
    const QString blocker = m_files.write(QStringLiteral("blocker"), "not a folder");
    const GrammarStore store(blocker + QStringLiteral("/zorvane"));
    const QString loaded = verdicts(store);
    QVERIFY2(loaded.startsWith(QStringLiteral("1\n0\n")), qPrintable(loaded));
    QVERIFY(!store.read(schema()));
    QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

// Three schemas written one after the other into a store with room for two entries: the one
// read since is kept, the one left unused goes.
void tst_GrammarStore::leastRecentlyUsedGoBeyondTheSize()
{
    const QString folder = m_files.path(QStringLiteral("store"));
    QStringList schemas;
    for (const char* name : {"a", "b", "c"}) {
        const QString path = m_files.path(QStringLiteral("s/%1.xsd").arg(QLatin1String(name)));
        QVERIFY(QFile::copy(schema(), path) || QFile::exists(path));
        schemas << path;
    }
    const auto compiled = [](const QString& path) {
        return SchemaGrammarCache::load(path);
    };
    const GrammarStore measure(folder);
    measure.write(schemas.at(0), *compiled(schemas.at(0)));
    const qint64 entrySize = QFileInfo(measure.entryPath(schemas.at(0))).size();
    QVERIFY(entrySize > 0);
    QVERIFY(QFile::remove(measure.entryPath(schemas.at(0))));

    const GrammarStore store(folder, entrySize * 2 + entrySize / 2);
    const auto age = [&store](const QString& schemaPath, int secondsAgo) {
        QFile entry(store.entryPath(schemaPath));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                  QFileDevice::FileModificationTime));
    };
    store.write(schemas.at(0), *compiled(schemas.at(0)));
    age(schemas.at(0), 20);
    store.write(schemas.at(1), *compiled(schemas.at(1)));
    age(schemas.at(1), 10);
    QVERIFY(store.read(schemas.at(0))); // used again: now the most recent of the two
    store.write(schemas.at(2), *compiled(schemas.at(2)));
    store.trim();

    QVERIFY(QFile::exists(store.entryPath(schemas.at(0))));
    QVERIFY(!QFile::exists(store.entryPath(schemas.at(1))));
    QVERIFY(QFile::exists(store.entryPath(schemas.at(2))));
}

QTEST_GUILESS_MAIN(tst_GrammarStore)
#include "tst_GrammarStore.moc"
