/*
 * Tests SchemaCatalog, which loads XML catalog files and maps a schema address to a local file
 * path. Each case writes catalogs into a temporary folder and loads them with SchemaCatalog::load.
 * On failure, load gives null and a reason string. resolve() gives an empty string for an address
 * nothing maps. initTestCase writes two catalogs once, and the other cases reach them through
 * nextCatalog and delegate entries, so the cases need that setup to run first. The other cases
 * cover the order among several files, refused inputs, reading XML_CATALOG_FILES, and lookups from
 * many threads on one loaded catalog.
 */
#include "../ThreadsAtOnce.h"
#include "validation/SchemaCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// The declaration and opening tag in the catalog namespace; with no closing tag it is also the not
// well-formed case below.
const QByteArray catalogOpening =
    "<?xml version=\"1.0\"?>\n"
    "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n";

// Makes the parent folders first, and succeeds only if the file opened and every byte was written.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray catalogOf(const QByteArray& entries)
{
    return catalogOpening + entries + "\n</catalog>\n";
}

} // namespace

class TestSchemaCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entryKinds_data();
    void entryKinds();
    void severalFiles();
    void notACatalog_data();
    void notACatalog();
    void environment_data();
    void environment();
    void threadsResolvingAtOnce();

private:
    // The path of a file under the test's temporary folder.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
};

void TestSchemaCatalog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Catalogs reached from the ones under test, read only when a lookup needs them.
    QVERIFY(write(path("more/next.xml"),
                  catalogOf("<system systemId=\"http://example.org/next.xsd\" uri=\"n.xsd\"/>")));
    // Holds one system entry and one uri entry, so delegateSystem and delegateURI each find their
    // own target in it.
    QVERIFY(write(path("more/delegated.xml"),
                  catalogOf("<system systemId=\"http://delegated.example.org/d.xsd\" "
                            "uri=\"d.xsd\"/>\n<uri name=\"urn:delegated:d\" uri=\"du.xsd\"/>")));
}

// Each kind of entry, alone in a catalog, against the address it should map and one it should
// not. Relative targets are taken from the catalog's own place, a folder named as users name
// theirs.
void TestSchemaCatalog::entryKinds_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("address");
    // An empty expected path means the address stays unmapped; a relative one is joined to the
    // catalog's folder in entryKinds.
    QTest::addColumn<QString>("expected");

    QTest::newRow("system") << QByteArray("<system systemId=\"http://example.org/a.xsd\" "
                                          "uri=\"s/a.xsd\"/>")
                            << "http://example.org/a.xsd"
                            << "s/a.xsd";
    QTest::newRow("system, other address")
        << QByteArray("<system systemId=\"http://example.org/a.xsd\" uri=\"s/a.xsd\"/>")
        << "http://example.org/b.xsd" << QString();
    QTest::newRow("uri") << QByteArray("<uri name=\"urn:example:a\" uri=\"u/a.xsd\"/>")
                         << "urn:example:a"
                         << "u/a.xsd";
    // The target is a file URI, so the expected path is absolute, percent-decoded, and compared as
    // it is.
    QTest::newRow("uri to an absolute file")
        << QByteArray("<uri name=\"urn:example:abs\" "
                      "uri=\"file:///opt/%D1%81%D1%85%D0%B5%D0%BC%D1%8B/a.xsd\"/>")
        << "urn:example:abs"
        << "/opt/схемы/a.xsd";
    // A catalog is a list of URIs: a letter outside ASCII must be percent-encoded in it.
    QTest::newRow("unencoded Cyrillic target")
        << QByteArray("<uri name=\"urn:example:raw\" uri=\"схемы/a.xsd\"/>") << "urn:example:raw"
        << QString();
    // The matched start string is replaced by the prefix and the rest is kept, giving
    // 4.1/xml_schema_flat/descript.xsd.
    QTest::newRow("rewriteSystem")
        << QByteArray("<rewriteSystem systemIdStartString=\"http://www.s1000d.org/S1000D_4-1/\" "
                      "rewritePrefix=\"4.1/\"/>")
        << "http://www.s1000d.org/S1000D_4-1/xml_schema_flat/descript.xsd"
        << "4.1/xml_schema_flat/descript.xsd";
    QTest::newRow("rewriteSystem, other issue")
        << QByteArray("<rewriteSystem systemIdStartString=\"http://www.s1000d.org/S1000D_4-1/\" "
                      "rewritePrefix=\"4.1/\"/>")
        << "http://www.s1000d.org/S1000D_4-2/xml_schema_flat/descript.xsd" << QString();
    QTest::newRow("rewriteURI")
        << QByteArray("<rewriteURI uriStartString=\"http://www.s1000d.org/S1000D_4-2/\" "
                      "rewritePrefix=\"4.2/\"/>")
        << "http://www.s1000d.org/S1000D_4-2/xml_schema_flat/pm.xsd"
        << "4.2/xml_schema_flat/pm.xsd";
    // Both start strings match this address; the longer one is chosen, though it comes second.
    QTest::newRow("longest rewrite wins")
        << QByteArray("<rewriteSystem systemIdStartString=\"http://example.org/\" "
                      "rewritePrefix=\"wide/\"/>\n"
                      "<rewriteSystem systemIdStartString=\"http://example.org/narrow/\" "
                      "rewritePrefix=\"narrow/\"/>")
        << "http://example.org/narrow/a.xsd"
        << "narrow/a.xsd";
    // The next catalog's target is taken from its own folder, more/, which from this catalog's
    // folder is ../more/n.xsd.
    QTest::newRow("nextCatalog") << QByteArray("<nextCatalog catalog=\"../more/next.xml\"/>")
                                 << "http://example.org/next.xsd"
                                 << "../more/n.xsd";
    // The catalog's own entry is asked before the catalog it leads to.
    QTest::newRow("own entry before nextCatalog")
        << QByteArray("<system systemId=\"http://example.org/next.xsd\" uri=\"own.xsd\"/>\n"
                      "<nextCatalog catalog=\"../more/next.xml\"/>")
        << "http://example.org/next.xsd"
        << "own.xsd";
    // Only addresses that begin with the start string go to the delegated catalog, whose system
    // entry gives d.xsd in more/.
    QTest::newRow("delegateSystem")
        << QByteArray("<delegateSystem systemIdStartString=\"http://delegated.example.org/\" "
                      "catalog=\"../more/delegated.xml\"/>")
        << "http://delegated.example.org/d.xsd"
        << "../more/d.xsd";
    QTest::newRow("delegateURI") << QByteArray("<delegateURI uriStartString=\"urn:delegated:\" "
                                               "catalog=\"../more/delegated.xml\"/>")
                                 << "urn:delegated:d"
                                 << "../more/du.xsd";
    // xml:base on a group sets the base for the entries inside it, so g.xsd resolves under based/.
    QTest::newRow("xml:base") << QByteArray("<group xml:base=\"based/\"><system "
                                            "systemId=\"http://example.org/g.xsd\" "
                                            "uri=\"g.xsd\"/></group>")
                              << "http://example.org/g.xsd"
                              << "based/g.xsd";
    // Catalogs 1.1 entries libxml2 does not read: the address stays unmapped, and the schema
    // folder is searched by name instead.
    QTest::newRow("systemSuffix, unknown to libxml2")
        << QByteArray("<systemSuffix systemIdSuffix=\"/descript.xsd\" uri=\"x/descript.xsd\"/>")
        << "http://example.org/any/descript.xsd" << QString();
    QTest::newRow("uriSuffix, unknown to libxml2")
        << QByteArray("<uriSuffix uriSuffix=\"/descript.xsd\" uri=\"x/descript.xsd\"/>")
        << "http://example.org/any/descript.xsd" << QString();
    // A target that is not a local file gives no result.
    QTest::newRow("to a remote address only")
        << QByteArray("<system systemId=\"urn:example:remote\" uri=\"http://example.org/r.xsd\"/>")
        << "urn:example:remote" << QString();
}

void TestSchemaCatalog::entryKinds()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, address);
    QFETCH(QString, expected);

    // Each case writes its own catalog, named by its data tag, in a folder whose name has a space
    // and non-ASCII letters.
    const QString file = path(QStringLiteral("виды записей/%1.xml").arg(QTest::currentDataTag()));
    QVERIFY(write(file, catalogOf(entry)));
    QString why;
    const auto catalog = SchemaCatalog::load({file}, &why);
    QVERIFY2(catalog, qPrintable(why));
    QCOMPARE(catalog->files(), QStringList{file});
    const QString resolved = catalog->resolve(address);
    // Empty and absolute expectations are compared as they are; relative ones are joined to the
    // catalog's folder and cleaned, so ../more/n.xsd becomes more/n.xsd under the temporary
    // folder.
    if (expected.isEmpty() || QDir::isAbsolutePath(expected))
        QCOMPARE(resolved, expected);
    else
        QCOMPARE(resolved, QDir::cleanPath(path(QStringLiteral("виды записей/") + expected)));
}

// The files given after the first are asked only for what those before do not map.
void TestSchemaCatalog::severalFiles()
{
    const QString first = path("several/first.xml");
    // The second catalog sits in a subfolder, so its relative targets resolve against sub/.
    const QString second = path("several/sub/second.xml");
    QVERIFY(write(first, catalogOf("<uri name=\"urn:both\" uri=\"first.xsd\"/>")));
    QVERIFY(write(second, catalogOf("<uri name=\"urn:both\" uri=\"second.xsd\"/>\n"
                                    "<uri name=\"urn:second\" uri=\"only.xsd\"/>")));
    QString why;
    const auto catalog = SchemaCatalog::load({first, second}, &why);
    QVERIFY2(catalog, qPrintable(why));
    QCOMPARE(catalog->files(), QStringList({first, second}));
    // Both files map urn:both; the first file's target wins.
    QCOMPARE(catalog->resolve("urn:both"), path("several/first.xsd"));
    // Only the second file maps urn:second, and its target is taken from that file's own folder.
    QCOMPARE(catalog->resolve("urn:second"), path("several/sub/only.xsd"));
    QCOMPARE(catalog->resolve("urn:neither"), QString());
}

void TestSchemaCatalog::notACatalog_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told");

    // The reason expected for any file that is present but is not a readable catalog.
    const QString unreadable = QStringLiteral("не удалось прочитать как каталог XML");
    QTest::newRow("a schema") << QStringList{"schema.xml"}
                              << QByteArray("<xs:schema "
                                            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>")
                              << unreadable;
    // An element named catalog is refused without the catalog namespace.
    QTest::newRow("catalog element of no namespace")
        << QStringList{"plain.xml"} << QByteArray("<catalog><uri name=\"a\" uri=\"b\"/></catalog>")
        << unreadable;
    QTest::newRow("not well-formed")
        << QStringList{"broken.xml"} << QByteArray(catalogOpening) << unreadable;
    QTest::newRow("not XML") << QStringList{"text.cat"} << QByteArray("PUBLIC \"-//A//B\" a.dtd")
                             << unreadable;
    // good.xml loads, but one bad file among those given fails the whole load.
    QTest::newRow("a good one, then a bad one")
        << QStringList{"good.xml", "broken.xml"} << QByteArray(catalogOpening) << unreadable;
    // Empty content means nothing is written, so the path names no file.
    QTest::newRow("missing") << QStringList{"нет.xml"} << QByteArray()
                             << QStringLiteral("не найден или недоступен");
    // notACatalog creates a subfolder named folder for every case; a folder gets the same reason
    // as a missing file.
    QTest::newRow("a folder") << QStringList{"folder"} << QByteArray()
                              << QStringLiteral("не найден или недоступен");
    // An empty list is refused with its own reason.
    QTest::newRow("none") << QStringList() << QByteArray()
                          << QStringLiteral("Не указан ни один каталог XML");
}

void TestSchemaCatalog::notACatalog()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, content);
    QFETCH(QString, told);

    // Each case gets its own folder, named by its data tag, so no case sees another's files.
    const QString folder = path(QStringLiteral("refused/%1/").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder + "folder"));
    QVERIFY(write(folder + "good.xml", catalogOf("<uri name=\"a\" uri=\"b.xsd\"/>")));
    QStringList paths;
    for (const QString& file : files) {
        paths.append(folder + file);
        // good.xml is never overwritten, and nothing is written when the content is empty.
        if (!content.isEmpty() && file != QLatin1String("good.xml"))
            QVERIFY(write(folder + file, content));
    }
    QString why;
    QVERIFY(!SchemaCatalog::load(paths, &why));
    // The reason only has to contain the expected text.
    QVERIFY2(why.contains(told), qPrintable(why));
}

void TestSchemaCatalog::environment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("unset") << QByteArray() << QStringList();
    QTest::newRow("one path") << QByteArray("/etc/xml/catalog") << QStringList{"/etc/xml/catalog"};
    // Runs of spaces separate the paths, and outer spaces are dropped. A file URI becomes a local
    // path, percent-decoded.
    QTest::newRow("spaces between") << QByteArray("  /a/catalog.xml   file:///b/%D0%BA.xml ")
                                    << QStringList({"/a/catalog.xml", QStringLiteral("/b/к.xml")});
}

void TestSchemaCatalog::environment()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, files);

    const QByteArray before = qgetenv("XML_CATALOG_FILES");
    qputenv("XML_CATALOG_FILES", value);
    const QStringList read = SchemaCatalog::filesFromEnvironment();
    // The old value is put back before comparing, so a failed comparison does not leave the
    // variable changed for later cases.
    qputenv("XML_CATALOG_FILES", before);
    QCOMPARE(read, files);
}

// Checks on many threads share one catalog; the first lookups load the catalogs it leads to.
void TestSchemaCatalog::threadsResolvingAtOnce()
{
    const QString file = path("threads/catalog.xml");
    // One catalog with a rewrite, a delegation and a next catalog; the last two lead to the files
    // written in initTestCase.
    QVERIFY(write(file, catalogOf("<rewriteSystem systemIdStartString=\"http://t.example.org/\" "
                                  "rewritePrefix=\"t/\"/>\n"
                                  "<delegateURI uriStartString=\"urn:delegated:\" "
                                  "catalog=\"../more/delegated.xml\"/>\n"
                                  "<nextCatalog catalog=\"../more/next.xml\"/>")));
    QString why;
    const auto catalog = SchemaCatalog::load({file}, &why);
    QVERIFY2(catalog, qPrintable(why));
    // Each address with the path it must resolve to, including one that nothing maps.
    const QVector<QPair<QString, QString>> lookups = {
        {"http://t.example.org/a.xsd", path("threads/t/a.xsd")},
        {"urn:delegated:d", path("more/du.xsd")},
        {"http://example.org/next.xsd", path("more/n.xsd")},
        {"urn:nowhere", QString()},
    };
    constexpr int threads = 8;
    constexpr int rounds = 200;
    // Each thread counts its wrong answers in its own slot, so no two threads write the same
    // counter.
    std::vector<int> wrong(threads, 0);
    runAtOnce(threads, [&](int thread) {
        for (int round = 0; round < rounds; ++round) {
            // Thread and round pick the lookup in turn, so threads ask different things at once:
            // thread 5 in round 2 takes 7 % 4 = 3, the unmapped address.
            const auto& lookup = lookups.at((thread + round) % lookups.size());
            if (catalog->resolve(lookup.first) != lookup.second)
                ++wrong[size_t(thread)];
        }
    });
    // Read only after runAtOnce has returned, when every thread has finished its rounds.
    for (int thread = 0; thread < threads; ++thread)
        QCOMPARE(wrong[size_t(thread)], 0);
}

QTEST_GUILESS_MAIN(TestSchemaCatalog)
#include "tst_SchemaCatalog.moc"
