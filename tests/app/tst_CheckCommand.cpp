/*
 * Runs the program's batch check mode as a separate process and judges it only by what a pipeline
 * would see: its exit status, standard output and standard error, plus the workbook, JSON, SARIF
 * and JUnit output it writes. initTestCase first fills one scratch DocumentFolder with good and
 * bad documents, named pipes, symbolic links, look-alike folders and a schema folder. The data
 * functions and the tests then refer to those files by relative path, because run starts the
 * program with that folder as its working directory. check and run give back a Result, and each
 * test compares it with pieces of expected text. CacheFolder points XDG_CACHE_HOME at a folder of
 * its own, so a test can see which compiled grammars a run kept.
 */
#include "../brex/BrexFixtures.h"
#include "../results/WorkbookContents.h"
#include "../selection/DocumentFolder.h"
#include "results/DiagnosticText.h"
#include "validation/RussianMessageTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The batch mode as a pipeline sees it: the real program, its output and its exit status.
class tst_CheckCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before any data function, so badInputAmongGood_data can already build
    // absolute paths into m_dir, and every row finds the files it names.
    void initTestCase();
    void exitStatus_data();
    // Each row gives the arguments, the expected exit status and a piece of text that must appear
    // somewhere in standard output or standard error. Across the rows, 0 means every document
    // conforms, 1 means some document fails or could not be judged, and 2 means the run was
    // refused or could not write its results.
    void exitStatus();
    void diagnosticLines();
    void catalogs_data();
    void catalogs();
    void workbookReport();
    void verdicts_data();
    // Each verdict case is run twice, once with the grammar cache filled by an earlier run and
    // once with --no-cache, so that a cached grammar can never change what a document is told.
    void verdicts();
    void faultPositionsAndLongMessages_data();
    void faultPositionsAndLongMessages();
    void refusedBeforeRun_data();
    void refusedBeforeRun();
    void carelessPaths_data();
    void carelessPaths();
    void badInputAmongGood_data();
    void badInputAmongGood();
    void unusualSchemaNaming_data();
    void unusualSchemaNaming();
    void lineBreaksCannotForgeLines();
    void schemaIncludingAPipe();
    void fullStandardOutput();
    void reportOnFullDisk();
    void stuckCheckEndsAtTheTimeLimit();
    void businessRules_data();
    void businessRules();
    void references();
    void findingsBoundPerRule_data();
    void findingsBoundPerRule();

private:
    // The outcome of one run of the program. Both output streams are decoded as UTF-8, so the
    // Russian messages can be compared as QString.
    struct Result
    {
        // Stays at -1 when the program did not finish within the time limit of run or ended by a
        // crash, so neither case can match an expected exit status of 0, 1 or 2.
        int status = -1;
        QString out;
        QString err;
    };
    // Starts the program under test (ZV_PROGRAM); outputFile, when given, takes the program's
    // standard output in place of a pipe.
    Result check(const QStringList& arguments, const QString& outputFile = QString()) const;
    // Used directly for wrappers such as setpriv and unshare, which then start the program under
    // test themselves.
    Result run(const QString& program, const QStringList& arguments,
               const QString& outputFile = QString()) const;
    // Writes under the scratch folder. Callers pass the returned string straight to the program as
    // a document path, as unusualSchemaNaming and businessRules do.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        return m_dir.write(name, bytes);
    }

    // The scratch folder that every run uses as its working directory, so relative arguments such
    // as "ok", "mixed" or "pipe.xlsx" resolve to the files initTestCase wrote there.
    DocumentFolder m_dir;
};

namespace {

// The shared fixture schemas that most rows pass with --schemas. doc.xsd is the schema that
// module() names.
const QString schemas = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas");
// Its pattern backtracks for hours over the code of stuck/a.xml.
const QString backtracking =
    QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/backtracking");

// A document that names backtracking.xsd and carries the given text in its code element.
// initTestCase gives stuck/a.xml a run of 60 letters and stuck/b.xml three letters, so in one
// folder one check stalls and the other ends at once.
QByteArray backtrackingModule(const QByteArray& code)
{
    return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"backtracking.xsd\"><code>" +
           code + "</code></dmodule>\n";
}

// A module that names doc.xsd. From the rows below, kind "descript" and "proced" conform, and
// "draft" breaks an enumeration and yields one schema error. The title holds a Cyrillic letter, so
// every module has bytes beyond ASCII.
QByteArray module(const QByteArray& kind)
{
    return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"" +
           kind + "\">\n<title>Т</title>\n</dmodule>\n";
}

// A cache folder of the program's own for the runs of one test; the user's is never touched.
class CacheFolder
{
public:
    // QProcess hands its children the current environment by default, so every program started
    // while this object lives caches under the temporary folder.
    CacheFolder() { qputenv("XDG_CACHE_HOME", m_dir.path().toUtf8()); }
    // Restores the value read by m_previous. That value must still hold the earlier setting, so it
    // is taken in the member initializer, which runs before the constructor body overwrites the
    // variable.
    ~CacheFolder() { qputenv("XDG_CACHE_HOME", m_previous); }

    // Lists the compiled grammars the program left in its own subfolder of the cache. verdicts
    // compares only whether this list is empty.
    QStringList entries() const
    {
        return QDir(m_dir.filePath(QStringLiteral("zorvane")))
            .entryList({QStringLiteral("*.grammar")}, QDir::Files);
    }

private:
    // Initialized before the constructor body runs, so it holds the value the variable had before
    // this object existed.
    const QByteArray m_previous = qgetenv("XDG_CACHE_HOME");
    DocumentFolder m_dir;
};

} // namespace

// Gives runs that do not set a cache of their own a cache folder inside the scratch tree, so no
// run of this test writes to the user's cache.
void tst_CheckCommand::initTestCase()
{
    // Runs that do not say otherwise keep their compiled schemas out of the user's cache.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    // The first letter of this name is Cyrillic, and the second document's suffix is in capitals.
    // The "all conform" row counts both, so the folder scan accepts non-ASCII names and either
    // case of the suffix.
    write(QStringLiteral("ok/а.xml"), module("descript"));
    // The second of the two documents the "ok" rows count.
    write(QStringLiteral("ok/b.XML"), module("proced"));
    // mixed holds one conforming and one non-conforming module, which gives exit status 1 and the
    // four output lines checked in diagnosticLines.
    write(QStringLiteral("mixed/good.xml"), module("descript"));
    // A dispatch note names a schema of its own, which the folder of module schemas lacks.
    write(QStringLiteral("list/DDN-S1000D-12345-2026-00001.XML"),
          "<?xml version=\"1.0\"?>\n<ddn xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:noNamespaceSchemaLocation=\"ddn.xsd\"/>\n");
    // One that names none is left unjudged, beside a module that conforms.
    write(QStringLiteral("unnamed/ddn.xml"), "<?xml version=\"1.0\"?>\n<ddn/>\n");
    // The module beside ddn.xml, so the "unnamed" rows see one document conform and one left
    // unchecked.
    write(QStringLiteral("unnamed/good.xml"), module("descript"));
    // A tree whose sub-folder links back to the top: each document is checked once.
    write(QStringLiteral("tree/top.xml"), module("descript"));
    // The draft kind makes this deeper document fail. It is reached only with --recursive, which
    // is why the plain run of tree exits 0 and the recursive one exits 1.
    write(QStringLiteral("tree/sub/deeper/bad.xml"), module("draft"));
    // The link is relative to its own folder, so from tree/sub/deeper it leads back to tree. A
    // recursive walk must notice that it has been there already: the row expects exactly 2
    // documents.
    QVERIFY(QFile::link(QStringLiteral("../.."), m_dir.filePath("tree/sub/deeper/loop")));
    // The non-conforming half of the mixed folder.
    write(QStringLiteral("mixed/bad.xml"), module("draft"));
    QDir root(m_dir.path());
    // A folder with no documents at all, refused with status 2.
    root.mkpath(QStringLiteral("empty"));

    // Inputs a hostile tester offers, each beside a good document.
    write(QStringLiteral("pipes/good.xml"), module("descript"));
    // Mode 0600 makes the FIFO readable and writable by its owner. Nothing ever writes to it, so a
    // reader that opened it as a file would wait forever. The row expects a line of its own for
    // it.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipes/pipe.xml")).constData(), 0600), 0);
    // A FIFO with a workbook suffix, offered later both as a report target and as a reference
    // folder.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.xlsx")).constData(), 0600), 0);
    // A folder whose name ends like a document, inside a folder that is checked.
    root.mkpath(QStringLiteral("pipes/folder.xml"));
    root.mkpath(QStringLiteral("folder.xml"));
    // A link that points to itself, so resolving it loops.
    QVERIFY(QFile::link(QStringLiteral("loop.xml"), m_dir.filePath("loop.xml")));
    // A report name that resolves to a device. refusedBeforeRun then checks that the link is still
    // there, so refusing it never removes or replaces it.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), m_dir.filePath("device.xlsx")));
    // A report name that is a folder. The name contains a space, which also checks that the path
    // is quoted as a whole in the message.
    root.mkpath(QStringLiteral("report folder.xlsx"));

    // The conforming document that stays beside the one whose DTD cannot be read.
    write(QStringLiteral("dtd/good.xml"), module("descript"));
    // mid(22) drops the 22 bytes of module's own declaration line, <?xml version="1.0"?> and its
    // newline, so the new declaration and DOCTYPE come first and the rest of the module follows
    // unchanged.
    write(QStringLiteral("dtd/pipe-dtd.xml"), "<?xml version=\"1.0\"?>\n"
                                              "<!DOCTYPE dmodule SYSTEM \"pipe.dtd\">\n" +
                                                  module("descript").mid(22));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("dtd/pipe.dtd")).constData(), 0600), 0);

    // A schema folder whose schema includes a pipe.
    root.mkpath(QStringLiteral("pipe-schemas"));
    // The shared doc.xsd is read from the sources and changed only in the scratch copy. The
    // fixture file stays as it is.
    QFile schema(schemas + QStringLiteral("/doc.xsd"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    QByteArray xsd = schema.readAll();
    // The position of the '>' that ends the opening xs:schema tag. The include goes straight after
    // it, because xs:include must come before the schema's declarations.
    const int rootEnd = xsd.indexOf('>', xsd.indexOf("<xs:schema"));
    // If that '>' were at offset 100, the include would start at offset 101, as the first child of
    // the schema element.
    xsd.insert(rootEnd + 1, "<xs:include schemaLocation=\"pipe.xsd\"/>");
    write(QStringLiteral("pipe-schemas/doc.xsd"), xsd);
    // The included schema file is a FIFO, so the test run over pipe-schemas must end without
    // reading it forever.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe-schemas/pipe.xsd")).constData(), 0600),
             0);

    // Found by fuzzing: read by Xerces, this declaration overflowed a buffer in ICU and ended
    // the program.
    write(QStringLiteral("encoding/good.xml"), module("descript"));
    // Forty copies of one Cyrillic letter, 80 bytes in UTF-8, make the encoding name far too long
    // and not ASCII. The rest of the module follows its own declaration, which mid(22) removes.
    write(QStringLiteral("encoding/long.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8 " +
                                                   QString(40, QChar(0x0416)).toUtf8() + "\"?>\n" +
                                                   module("descript").mid(22));

    // The document whose check the time-limit rows expect to be cut off after one second.
    write(QStringLiteral("stuck/a.xml"), backtrackingModule(QByteArray(60, 'a')));
    // Conforms quickly under the same schema, so the run must still report it after the stuck
    // check is given up.
    write(QStringLiteral("stuck/b.xml"), backtrackingModule("aac"));

    // A name whose bytes are not UTF-8 cannot be written through QString.
    write(QStringLiteral("names/good.xml"), module("descript"));
    // Hidden files are not documents of a folder: the run over it counts one document.
    write(QStringLiteral("names/.hidden.xml"), "<not a document");
    // Adds a file under names whose name cannot be held in a QString. The row expects it reported
    // as bad\xff.xml and left unchecked.
    QVERIFY(m_dir.writeUndecodable(QStringLiteral("names")));
}

// Every test that checks the real program comes through here, so all of them share the time limit
// and stream handling of run.
tst_CheckCommand::Result tst_CheckCommand::check(const QStringList& arguments,
                                                 const QString& outputFile) const
{
    return run(QStringLiteral(ZV_PROGRAM), arguments, outputFile);
}

// Starts program with the scratch folder as its working directory and collects its status and both
// streams.
tst_CheckCommand::Result tst_CheckCommand::run(const QString& program, const QStringList& arguments,
                                               const QString& outputFile) const
{
    QProcess process;
    // Relative paths in the arguments and in the expected messages, such as "ok/а.xml" or "Путь
    // нет не найден", rely on this folder.
    process.setWorkingDirectory(m_dir.path());
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    Result result;
    // Sixty seconds. A program that has not finished by then leaves status at -1 and empty
    // streams. The QProcess destructor kills it when the function returns.
    if (!process.waitForFinished(60000))
        return result;
    // exitCode has meaning only after a normal exit. A crash gives -1, like a timeout.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    // Standard error holds the one-line notes beginning "zorvane:" that several tests compare
    // whole, so it is kept apart from standard output.
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Debug builds announce the Qt Quick debugger before anything else.
    result.err.remove(QStringLiteral("QML debugging is enabled. Only use this in a safe "
                                     "environment.\n"));
    // A debug build's note about the QML debugger has already been removed, so whole-text
    // comparisons of standard error hold in debug and release builds alike.
    return result;
}

// Rows cover results, refused arguments, output formats and limits. Each one only checks that its
// piece appears somewhere in the combined output.
void tst_CheckCommand::exitStatus_data()
{
    // The full argument list after the program name, --check included where the row wants the
    // batch mode.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // a piece of what the program prints

    // The option name shared by most rows.
    const QString s = QStringLiteral("--schemas");
    // The totals line counts both documents of ok, the one with a capital suffix included.
    QTest::newRow("all conform") << QStringList{"--check", s, schemas, "ok"} << 0
                                 << "Итого: проверено документов 2, соответствуют схеме 2";
    QTest::newRow("one does not conform") << QStringList{"--check", s, schemas, "mixed"} << 1
                                          << "соответствуют схеме 1, не соответствуют 1";
    QTest::newRow("documents by path")
        << QStringList{"--check", s, schemas, "ok/а.xml"} << 0 << "Файл а.xml соответствует схеме";
    // A missing path alone leaves no document to check, hence status 2 rather than 1.
    QTest::newRow("missing path") << QStringList{"--check", s, schemas, "нет"} << 2
                                  << "Путь нет не найден.";
    QTest::newRow("empty folder") << QStringList{"--check", s, schemas, "empty"} << 2
                                  << "В папке empty нет XML-документов.";
    // ok holds documents but no .xsd files, so as a schema folder it is refused before any check.
    QTest::newRow("schema folder without XSD")
        << QStringList{"--check", s, "ok", "ok"} << 2 << "нет файлов XSD";
    QTest::newRow("missing schema folder")
        << QStringList{"--check", s, "nowhere", "ok"} << 2 << "Папка схем nowhere не найдена.";
    QTest::newRow("no documents") << QStringList{"--check"} << 2
                                  << "Не указаны документы для проверки.";
    QTest::newRow("unknown option")
        << QStringList{"--check", "--fast", "ok"} << 2 << "Неизвестный параметр --fast.";
    // Without --schemas the program uses its bundled schemas, which from this row do not contain
    // doc.xsd. Each document then fails to be judged, which gives status 1, not 2.
    QTest::newRow("bundled schemas by default")
        << QStringList{"--check", "ok"} << 1 << "Не удалось найти схему doc.xsd";
    // The JSON output's last line is the totals object. Its keys come in the order the row spells
    // out, and the piece must match that text exactly.
    QTest::newRow("json lines") << QStringList{"--check", "--format", "json", s, schemas, "mixed"}
                                << 1
                                << "{\"totals\":{\"conforming\":1,\"documents\":2,"
                                   "\"errors\":{\"schema\":1},\"nonConforming\":1,"
                                   "\"notChecked\":0,\"runFindings\":[]}}";
    // A document whose named schema is missing from the folder gets a fatal diagnostic at position
    // 0:0, after its path.
    QTest::newRow("not a module, its schema looked for")
        << QStringList{"--check", s, schemas, "list"} << 1
        << ":0:0: fatal error: Не удалось найти схему ddn.xsd";
    QTest::newRow("sub-folders passed over")
        << QStringList{"--check", s, schemas, "tree"} << 0
        << "Итого: проверено документов 1, соответствуют схеме 1";
    // The link loop inside tree does not make the recursive run count a document twice: there are
    // 2 documents, one of them failing.
    QTest::newRow("sub-folders with --recursive, the loop once")
        << QStringList{"--check", "--recursive", s, schemas, "tree"} << 1
        << "Итого: проверено документов 2, соответствуют схеме 1, не соответствуют 1";
    // The short form of --recursive. The bad document is named by its path relative to the folder
    // given.
    QTest::newRow("sub-folders with -r")
        << QStringList{"--check", "-r", s, schemas, "tree"} << 1 << "sub/deeper/bad.xml:";
    // A document that names no schema is counted as unchecked, and it does not raise the exit
    // status.
    QTest::newRow("object naming no schema is no failure")
        << QStringList{"--check", s, schemas, "unnamed"} << 0
        << "соответствуют схеме 1, не соответствуют 0, не проверены 1";
    // In JUnit the same document becomes a skipped test case that carries the reason.
    QTest::newRow("object naming no schema skipped in JUnit")
        << QStringList{"--check", "--format", "junit", s, schemas, "unnamed"} << 0
        << "<skipped message=\"Файл ddn.xml не проверен по схеме: корневой элемент — ddn, схема "
           "не указана\"/>";
    QTest::newRow("unknown format")
        << QStringList{"--check", "--format", "xml", "ok"} << 2 << "Неизвестный вид вывода xml";
    QTest::newRow("unknown wording")
        << QStringList{"--check", "--messages", "english", "ok"} << 2
        << "Неизвестный язык сообщений english: допустимы russian и original.";
    QTest::newRow("wording missing") << QStringList{"--check", "ok", "--messages"} << 2
                                     << "После --messages нужно указать язык сообщений";
    // One job and no cache must give the same verdicts as the defaults.
    QTest::newRow("one job, no cache")
        << QStringList{"--check", "--jobs", "1", "--no-cache", s, schemas, "ok"} << 0
        << "соответствуют схеме 2";
    QTest::newRow("jobs not a number") << QStringList{"--check", "--jobs", "all", "ok"} << 2
                                       << "После --jobs нужно указать число от 1 до 256.";
    // A number far beyond the cap is refused with the same message as a word, and the usage text
    // follows it after an empty line.
    QTest::newRow("jobs past the cap")
        << QStringList{"--check", "--jobs", "536870912", s, schemas, "ok"} << 2
        << "После --jobs нужно указать число от 1 до 256.\n\nИспользование:";
    // The cap itself is accepted.
    QTest::newRow("jobs at the cap") << QStringList{"--check", "--jobs", "256", s, schemas, "ok"}
                                     << 0 << "соответствуют схеме 2";
    // The stuck document is reported after one second and the other document is still checked. The
    // three lines must come in exactly this order.
    QTest::newRow("a check past its time limit")
        << QStringList{"--check", "--timeout", "1", s, backtracking, "stuck"} << 1
        << "stuck/a.xml:0:0: fatal error: Проверка документа прервана: она шла дольше 1 с\n"
           "Файл b.xml соответствует схеме\n"
           "Итого: проверено документов 2, соответствуют схеме 1, не соответствуют 1";
    QTest::newRow("time limit not a number")
        << QStringList{"--check", "--timeout", "долго", "ok"} << 2
        << "После --timeout нужно указать число секунд от 1 до 86400.\n\nИспользование:";
    // Zero seconds is outside the allowed range of 1 to 86400.
    QTest::newRow("time limit of nothing")
        << QStringList{"--check", "--timeout", "0", s, schemas, "ok"} << 2
        << "После --timeout нужно указать число секунд от 1 до 86400.";
    QTest::newRow("empty schema folder name") << QStringList{"--check", s, "", "ok"} << 2
                                              << "После --schemas нужно указать папку со схемами.";
    QTest::newRow("empty report name") << QStringList{"--check", "--report", "", "ok"} << 2
                                       << "После --report нужно указать файл отчёта.";
    // A report name ending in .xls is accepted, and the program says the file holds the .xlsx
    // format.
    QTest::newRow("report named xls says what it holds")
        << QStringList{"--check", "--report", "old.xls", s, schemas, "ok"} << 0
        << "Отчёт old.xls записан в формате .xlsx (Excel 2007 и новее)";
    // Any other suffix is refused before the run, with status 2.
    QTest::newRow("report name refused")
        << QStringList{"--check", "--report", "report.txt", s, schemas, "ok"} << 2
        << "Ошибка. Формат .txt не поддерживается";
    QTest::newRow("missing rules folder")
        << QStringList{"--check", "--brex-dir", "nowhere", s, schemas, "ok"} << 2
        << "Папка бизнес-правил nowhere не найдена.";
    QTest::newRow("empty rules folder name")
        << QStringList{"--check", "--brex-dir", "", s, schemas, "ok"} << 2
        << "После --brex-dir нужно указать папку с модулями BREX.";
    // --brex with documents that name no BREX still counts them as conforming to the schema and
    // the business rules.
    QTest::newRow("rules of documents that name none")
        << QStringList{"--check", "--brex", s, schemas, "ok"} << 0
        << "соответствуют схеме и бизнес-правилам 2";
    QTest::newRow("missing reference folder")
        << QStringList{"--check", "--refs-dir", "nowhere", s, schemas, "ok"} << 2
        << "Папка ссылок nowhere не найдена.";
    QTest::newRow("references of documents that make none")
        << QStringList{"--check", "--refs", s, schemas, "ok"} << 0
        << "соответствуют схеме и проверке ссылок 2";
    // --help and --version work without --check and exit 0.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "zorvane --check";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Zorvane 1.0";
}

// Runs one row of exitStatus_data.
void tst_CheckCommand::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);

    const Result result = check(arguments);
    QCOMPARE(result.status, status);
    // On failure, prints everything the program said, so the failing row shows the real wording.
    QVERIFY2((result.out + result.err).contains(said), qPrintable(result.out + result.err));
}

// A folder of modules of two issues, checked through a catalog that maps each issue's addresses
// to its own schemas, or against one issue's folder by file name.
void tst_CheckCommand::catalogs_data()
{
    // Each catalog row also says which pieces must appear and whether the issue warning may
    // appear.
    QTest::addColumn<QStringList>("arguments");
    // Empty means the variable is set to an empty value for the run.
    QTest::addColumn<QByteArray>("environment"); // XML_CATALOG_FILES
    // 0 when both issues resolve through the catalog, 1 when a document is checked against the
    // wrong issue's schema, 2 for a catalog that cannot be used.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said");
    // Empty means the issue warning must appear once in standard output. Any other text means it
    // must not appear at all. Only emptiness is read.
    QTest::addColumn<QString>("unsaid");

    const QString fixtures = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/");
    const QString catalog = fixtures + QStringLiteral("catalog/catalog.xml");
    const QString docs = fixtures + QStringLiteral("catalog/docs");
    const QString issue41 = fixtures + QStringLiteral("catalog/S1000D_4-1");
    // The piece that marks the warning about a document naming one S1000D issue and being checked
    // against another.
    const QString warning = QStringLiteral("выпуска S1000D");

    // With the catalog, each document resolves to its own issue's descript.xsd, as the JSON shows.
    // Both conform, and no warning is given.
    QTest::newRow("each issue through the catalog")
        << QStringList{"--check", "--format", "json", "--catalog", catalog, docs} << QByteArray()
        << 0
        << QStringList{"S1000D_4-1/descript.xsd\",\"structureError",
                       "S1000D_4-2/descript.xsd\",\"structureError", "\"conforming\":2"}
        << warning;
    // The same catalog reached through the environment variable.
    QTest::newRow("catalog from XML_CATALOG_FILES")
        << QStringList{"--check", docs} << catalog.toUtf8() << 0
        << QStringList{"соответствуют схеме 2"} << warning;
    // Checked by file name against the 4.1 folder, the 4.2 document fails. The warning is printed
    // once and names both issues and the schema path.
    QTest::newRow("one issue's folder by file name: one warning naming both")
        << QStringList{"--check", "--schemas", issue41, docs} << QByteArray() << 1
        << QStringList{"Документы называют схемы выпуска S1000D 4.2, а схема " + issue41 +
                           "/descript.xsd из папки схем найдена по имени файла и относится к "
                           "выпуску 4.1",
                       "соответствуют схеме 1, не соответствуют 1"}
        << QString();
    // A file that exists but cannot be read as a catalog is refused with status 2.
    QTest::newRow("catalog that is no catalog")
        << QStringList{"--check", "--catalog", fixtures + QStringLiteral("catalog/broken.xml"),
                       docs}
        << QByteArray() << 2 << QStringList{"не удалось прочитать как каталог XML"} << warning;
    QTest::newRow("missing catalog")
        << QStringList{"--check", "--catalog", QStringLiteral("нет.xml"), docs} << QByteArray() << 2
        << QStringList{"Каталог XML нет.xml не найден или недоступен."} << warning;
}

// Sets XML_CATALOG_FILES only around the one run, so later rows and tests start without it.
void tst_CheckCommand::catalogs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, environment);
    QFETCH(int, status);
    QFETCH(QStringList, said);
    QFETCH(QString, unsaid);

    qputenv("XML_CATALOG_FILES", environment);
    const Result result = check(arguments);
    qunsetenv("XML_CATALOG_FILES");
    const QString printed = result.out + result.err;
    QCOMPARE(result.status, status);
    for (const QString& piece : said)
        QVERIFY2(printed.contains(piece), qPrintable(printed));
    // Once in the results, however many documents met it.
    QCOMPARE(result.out.count(QStringLiteral("выпуска S1000D")), unsaid.isEmpty() ? 1 : 0);
}

// Checks the exact shape of the text output for one failing and one conforming document.
void tst_CheckCommand::diagnosticLines()
{
    const Result result = check({"--check", "--schemas", schemas, "mixed"});
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Diagnostics name the document by its absolute path, even though the folder was given
    // relative to the working directory.
    const QString bad = QDir(m_dir.path()).filePath(QStringLiteral("mixed/bad.xml"));
    // In name order: each summary line, then its diagnostics as path:line:col: level: message.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Несоответствий схеме в файле bad.xml: 1"));
    QVERIFY2(lines.at(1).startsWith(bad + QStringLiteral(":2:")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(
                 ": error: Значение «draft» не входит в перечисление допустимых значений: «")),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("Файл good.xml соответствует схеме"));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Итого:")));
}

// A report name without a suffix gets .xlsx added.
void tst_CheckCommand::workbookReport()
{
    const Result result = check({"--check", "--report", "отчёт", "--schemas", schemas, "ok"});
    QCOMPARE(result.status, 0);
    QFile workbook(m_dir.filePath(QStringLiteral("отчёт.xlsx")));
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    // An .xlsx workbook is a zip archive, and every zip file begins with these two bytes.
    QCOMPARE(workbook.read(2), QByteArray("PK")); // a zip container, as a workbook is
    // The name was changed, so the program says which file it wrote.
    QCOMPARE(result.err, QStringLiteral("zorvane: Отчёт записан в файл отчёт.xlsx.\n"));
}

// Whatever can be known before the run is refused before it: no document is checked.
void tst_CheckCommand::refusedBeforeRun_data()
{
    // Passed as --report. A %1 in the expected message stands for the scratch folder.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("said");

    // Only the lower-case .xlsx suffix is accepted.
    QTest::newRow("suffix in capitals") << "REPORT.XLSX"
                                        << "zorvane: Ошибка. Формат .XLSX не поддерживается\n";
    // The report's folder does not exist, and it is not created.
    QTest::newRow("folder missing") << "нет/r.xlsx"
                                    << "Причина: папка %1/нет не существует.\n";
    QTest::newRow("target is a folder")
        << "report folder.xlsx"
        << "Причина: %1/report folder.xlsx — это папка, а не файл.\n";
    QTest::newRow("target leads to a device")
        << "device.xlsx"
        << "Причина: /dev/null — это не обычный файл, а устройство; он не заменяется.\n";
    QTest::newRow("target is a pipe")
        << "pipe.xlsx"
        << "Причина: %1/pipe.xlsx — это не обычный файл, а именованный канал; он не заменяется.\n";
}

// Each refused report name must stop the run before any document is checked.
void tst_CheckCommand::refusedBeforeRun()
{
    QFETCH(QString, report);
    QFETCH(QString, said);

    const Result result = check({"--check", "--report", report, "--schemas", schemas, "ok"});
    QCOMPARE(result.status, 2);
    // Standard output stays empty, because no document was checked.
    QCOMPARE(result.out, QString());
    // Only messages that name an absolute path in the scratch folder carry the %1 placeholder.
    const QString expected = said.contains(QLatin1String("%1")) ? said.arg(m_dir.path()) : said;
    QVERIFY2(result.err.endsWith(expected), qPrintable(result.err));
    // Refusing device.xlsx must leave the link in place, and refusing the folder must leave the
    // folder. Both are checked after every row, so each refusal is seen to leave the other paths
    // alone too.
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("device.xlsx"))).isSymLink());
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("report folder.xlsx"))).isDir());
}

// Paths a pipeline author may give carelessly: an output that is an input, folders that are not
// folders or cannot be read, the system's own files; and the device outputs pipelines use.
void tst_CheckCommand::carelessPaths_data()
{
    // The options come after --check, --no-cache and the shared --schemas and before the documents
    // of ok, so a row's own --schemas overrides the shared one.
    QTest::addColumn<QStringList>("options"); // before the documents, which are ok/
    // True for rows that must run without the owner's or root's rights, to meet a folder it cannot
    // read.
    QTest::addColumn<bool>("asOtherUser");
    QTest::addColumn<int>("status");
    // Empty means standard error must be empty as a whole.
    QTest::addColumn<QString>("said"); // a piece of standard error; empty: nothing said

    // The message for an output that would overwrite a checked document. %1 is the scratch folder.
    const QString same = QStringLiteral("это тот же файл, что и %1/ok/а.xml");
    QTest::newRow("output is a checked document")
        << QStringList{"--output", "ok/а.xml"} << false << 2 << same;
    // Through a link the output still resolves to the same document, so the same message follows.
    QTest::newRow("output is a checked document through a link")
        << QStringList{"--output", "careless/doc-link.xml"} << false << 2 << same;
    // An output that is one of the schemas in use is refused as well. It points at the scratch
    // copy made in carelessPaths.
    QTest::newRow("output is a schema")
        << QStringList{"--schemas", "careless/schemas", "--output", "careless/schemas/doc.xsd"}
        << false << 2 << QStringLiteral("это тот же файл, что и %1/careless/schemas/doc.xsd");
    QTest::newRow("output is a rule set")
        << QStringList{"--brex-dir", "careless/rules", "--output", "careless/rules/brex.xml"}
        << false << 2 << QStringLiteral("это тот же файл, что и %1/careless/rules/brex.xml");
    // Writing to the process's own memory file is refused as a file of the system.
    QTest::newRow("output to the system's memory")
        << QStringList{"--output", "/proc/self/mem"} << false << 2
        << QStringLiteral("это не обычный файл, а файл системы (/proc, /sys)");
    // Writing to /dev/null is allowed: status 0 and nothing on standard error.
    QTest::newRow("output to /dev/null")
        << QStringList{"--output", "/dev/null"} << false << 0 << QString();
    // The FIFO made for the report rows is offered here as a folder.
    QTest::newRow("reference folder is a pipe")
        << QStringList{"--refs-dir", "pipe.xlsx"} << false << 2
        << QStringLiteral("Папка ссылок pipe.xlsx: это не папка, а именованный канал.");
    QTest::newRow("rules folder is a file")
        << QStringList{"--brex-dir", "ok/а.xml"} << false << 2
        << QStringLiteral("Папка бизнес-правил ok/а.xml: это не папка, а файл.");
    // loop.xml points to itself, so it can never lead to a folder.
    QTest::newRow("rules folder leads round in a circle")
        << QStringList{"--brex-dir", "loop.xml"} << false << 2
        << QStringLiteral("Папка бизнес-правил loop.xml: ссылки на неё ведут по кругу.");
    QTest::newRow("rules folder missing") << QStringList{"--brex-dir", "нет"} << false << 2
                                          << QStringLiteral("Папка бизнес-правил нет не найдена.");
    QTest::newRow("rules folder the user cannot read")
        << QStringList{"--brex-dir", "careless/locked"} << true << 2
        << QStringLiteral("Папка бизнес-правил careless/locked: нет прав на чтение.");
    QTest::newRow("reference folder the user cannot read")
        << QStringList{"--refs-dir", "careless/locked"} << true << 2
        << QStringLiteral("Папка ссылок careless/locked: нет прав на чтение.");
    // An SNS matching mode the program does not know is refused before the run.
    QTest::newRow("unknown SNS matching") << QStringList{"--sns", "loose"} << false << 2
                                          << QStringLiteral("Неизвестная сверка SNS loose");
}

// Builds the files the careless rows need, runs the program and checks that the checked document
// has not changed.
void tst_CheckCommand::carelessPaths()
{
    QFETCH(QStringList, options);
    QFETCH(bool, asOtherUser);
    QFETCH(int, status);
    QFETCH(QString, said);

    // The rule set that the "output is a rule set" row would overwrite.
    write(QStringLiteral("careless/rules/brex.xml"), "<dmodule/>");
    // A copy of the schemas: should the refusal fail, no fixture of the sources is overwritten.
    QDir(m_dir.path()).mkpath(QStringLiteral("careless/schemas"));
    // Copies every .xsd of the fixture schemas into the scratch folder, so a run that wrongly
    // wrote to its output would damage only the copy.
    for (const QString& name : QDir(schemas).entryList({QStringLiteral("*.xsd")}, QDir::Files))
        QFile::copy(QDir(schemas).filePath(name), m_dir.filePath("careless/schemas/" + name));
    // A link to the checked document under another name.
    QFile::link(m_dir.filePath(QStringLiteral("ok/а.xml")),
                m_dir.filePath(QStringLiteral("careless/doc-link.xml")));
    QDir(m_dir.path()).mkpath(QStringLiteral("careless/locked"));
    // Read, write and search for the owner only, mode 0700. Any other user is shut out.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("careless/locked")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The checked document's bytes, or empty bytes when it cannot be read. This is compared before
    // and after the run.
    const auto document = [this] {
        QFile file(m_dir.filePath(QStringLiteral("ok/а.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = document();

    const QStringList arguments =
        QStringList{"--check", "--no-cache", "--schemas", schemas} + options + QStringList{"ok"};
    Result result;
    // Only root can switch user. Root reads every folder, so a refusal for lack of rights can be
    // seen only as another user.
    if (asOtherUser && ::geteuid() == 0) {
        // As an ordinary user: root reads every folder. The scratch folder is opened to all.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        // setpriv starts the program with the given real and effective user and group and no extra
        // groups. The arguments follow the program's path unchanged.
        result = run(QStringLiteral("setpriv"),
                     QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                 QStringLiteral(ZV_PROGRAM)} +
                         arguments);
    } else {
        // Other rows, and the rows for another user when the test is not run as root, start the
        // program directly.
        result = check(arguments);
    }
    QCOMPARE(result.status, status);
    if (said.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(
            result.err.contains(said.contains(QLatin1String("%1")) ? said.arg(m_dir.path()) : said),
            qPrintable(result.err));
    // Whatever was refused, the documents are as they were.
    QCOMPARE(document(), before);
}

// A path or file that cannot be checked gets a line of its own, the good documents are still
// checked, and the exit status tells that something went wrong.
void tst_CheckCommand::badInputAmongGood_data()
{
    // Each row's arguments follow --check --schemas <fixture schemas>.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The lines need not be adjacent, but they must appear in this order.
    QTest::addColumn<QStringList>("out"); // lines, in order, among the lines printed
    // Standard error must equal this text exactly, each line included.
    QTest::addColumn<QString>("err");

    // An absolute path. Diagnostics name a file given by relative path by its absolute path.
    const QString pipe = m_dir.filePath(QStringLiteral("pipes/pipe.xml"));
    const QString pipeOut = QStringLiteral("Не удалось открыть файл %1: это не обычный файл, а "
                                           "именованный канал")
                                .arg(pipe);
    const QString good = QStringLiteral("Файл good.xml соответствует схеме");
    const QString ok = QStringLiteral("Файл а.xml соответствует схеме");

    // Only what can be read as a file is taken from a folder; the rest is named once.
    QTest::newRow("pipe and sub-folder in a folder")
        << QStringList{"pipes"} << 2
        << QStringList{good,
                       "Итого: проверено документов 1, соответствуют схеме 1, не соответствуют 0"}
        << "zorvane: В папке pipes пропущен folder.xml: это папка.\n"
           "zorvane: В папке pipes пропущен pipe.xml: это именованный канал.\n";
    // A FIFO given by path is reported as a file that could not be opened. The good document is
    // still checked, and the run exits 1 rather than 2.
    QTest::newRow("pipe by path") << QStringList{"pipes/pipe.xml", "ok/а.xml"} << 1
                                  << QStringList{pipeOut, ok} << QString();
    QTest::newRow("DTD is a pipe")
        << QStringList{"dtd"} << 1
        << QStringList{"Некорректная структура xml " + m_dir.filePath("dtd/pipe-dtd.xml"),
                       m_dir.filePath("dtd/pipe-dtd.xml") +
                           ":2:37: fatal error: Не удалось открыть DTD «" +
                           m_dir.filePath("dtd/pipe.dtd") + "»",
                       "Итого: проверено документов 2, соответствуют схеме 1, не соответствуют 1"}
        << "zorvane: Некоторые документы не соответствуют спецификации XML и не могут быть "
           "корректно проверены на соответствие схеме данных\n";
    const QString longName = m_dir.filePath(QStringLiteral("encoding/long.xml"));
    // The long encoding declaration yields a fatal error at 0:0 with its own message, and the good
    // document in that folder still conforms.
    QTest::newRow("encoding name that overflowed ICU")
        << QStringList{"encoding"} << 1
        << QStringList{good, "Некорректная структура xml " + longName,
                       longName + ":0:0: fatal error: Недопустимое имя кодировки в XML-объявлении: "
                                  "в нём есть символы вне ASCII, или объявление не заканчивается"}
        << "zorvane: Некоторые документы не соответствуют спецификации XML и не могут быть "
           "корректно проверены на соответствие схеме данных\n";
    QTest::newRow("missing path") << QStringList{"нет", "ok/а.xml"} << 2 << QStringList{ok}
                                  << "zorvane: Путь нет не найден.\n";
    QTest::newRow("folder named like a document")
        << QStringList{"folder.xml", "ok/а.xml"} << 2 << QStringList{ok}
        << "zorvane: В папке folder.xml нет XML-документов.\n";
    // A link loop given as a path is named on standard error, and the other document is still
    // checked.
    QTest::newRow("symbolic link loop")
        << QStringList{"ok/а.xml", "loop.xml"} << 2 << QStringList{ok}
        << "zorvane: Путь loop.xml недоступен: символические ссылки указывают друг на друга по "
           "кругу.\n";
    // The hidden file is not counted and the undecodable name is reported, so the folder yields
    // exactly one checked document.
    QTest::newRow("name not in UTF-8 beside a hidden file")
        << QStringList{"names"} << 2
        << QStringList{good,
                       "Итого: проверено документов 1, соответствуют схеме 1, не соответствуют 0"}
        << "zorvane: Имя файла bad\\xff.xml в папке names не в кодировке UTF-8; файл не "
           "проверен.\n";
}

// Runs one row and checks the order of the expected lines in standard output.
void tst_CheckCommand::badInputAmongGood()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QString, err);

    const Result result = check(QStringList{"--check", "--schemas", schemas} + arguments);
    QCOMPARE(result.status, status);
    QCOMPARE(result.err, err);
    // Split without dropping empty parts, so line indexes match standard output exactly.
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    int at = 0;
    // Each line is searched for from just after the previous match. With lines {A, B}, A found at
    // 3 means B is looked for from 4, so B before A fails.
    for (const QString& line : out) {
        const int found = lines.indexOf(line, at);
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("missing: %1\nin:\n%2").arg(line, result.out)));
        at = found + 1;
    }
}

// The schema is named by the schema instance namespace, whatever its prefix, with the spaces
// its type allows, in whatever encoding the parser reads.
void tst_CheckCommand::unusualSchemaNaming_data()
{
    // Each row is a whole document that must conform under the shared schemas.
    QTest::addColumn<QByteArray>("document");

    const QByteArray plain = module("descript");
    QTest::newRow("xsi") << plain;
    // Only the namespace decides. A prefix other than xsi must work alike.
    QTest::newRow("other prefix") << QByteArray(plain)
                                         .replace("xmlns:xsi=", "xmlns:i=")
                                         .replace("xsi:noNamespace", "i:noNamespace");
    // The schema location may carry surrounding spaces, which the attribute's type allows.
    QTest::newRow("spaces around") << QByteArray(plain).replace("\"doc.xsd\"", "\" doc.xsd  \"");
    // The same codec encodes both EBCDIC rows. Only the name in the XML declaration differs.
    QTextCodec* ebcdic = QTextCodec::codecForName("IBM037");
    QVERIFY(ebcdic);
    // Two names the declaration may give for this EBCDIC code page. The parser must accept either.
    for (const char* encoding : {"IBM037", "ebcdic-cp-us"}) {
        const QString text =
            QString::fromUtf8(plain)
                .replace(
                    QStringLiteral("version=\"1.0\""),
                    QStringLiteral("version=\"1.0\" encoding=\"%1\"").arg(QLatin1String(encoding)))
                .replace(QChar(0x0422), QLatin1Char('T'));
        // The row's bytes are the encoded text, so the document is read only through its declared
        // encoding.
        QTest::newRow(encoding) << ebcdic->fromUnicode(text);
    }
}

// Writes the row's document under the row's name and checks that it conforms with nothing on
// standard error.
void tst_CheckCommand::unusualSchemaNaming()
{
    QFETCH(QByteArray, document);

    // The file is named after the row, for example naming/IBM037.xml, so the conformance line can
    // be matched by name.
    const QString path =
        write(QStringLiteral("naming/%1.xml").arg(QTest::currentDataTag()), document);
    const Result result = check({"--check", "--schemas", schemas, path});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    // The first output line must say the named file conforms, not merely that some line contains
    // the phrase.
    QVERIFY2(result.out.startsWith(
                 QStringLiteral("Файл %1.xml соответствует схеме\n").arg(QTest::currentDataTag())),
             qPrintable(result.out));
}

// A file name and a message that hold line breaks must not produce extra output lines that look
// like results.
void tst_CheckCommand::lineBreaksCannotForgeLines()
{
    const QString forged = QStringLiteral("Файл a.xml соответствует схеме");
    // The name holds a whole fake conformance line between two line breaks.
    const QString name = QStringLiteral("x\n%1\ny.xml").arg(forged);
    // The kind attribute carries a CR LF and the same fake line, so the schema error message
    // quotes it as well.
    write(QStringLiteral("forge/") + name, module("draft\r\n" + forged.toUtf8()));

    const Result result = check({"--check", "--schemas", schemas, "forge"});
    QCOMPARE(result.status, 1);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three lines only. If any break were printed raw, the fake line would stand alone and the
    // count would grow.
    QCOMPARE(lines.size(), 3); // summary, its one diagnostic, totals
    // The name's line breaks are printed as backslash-n.
    QCOMPARE(lines.at(0),
             QStringLiteral("Несоответствий схеме в файле x\\n%1\\ny.xml: 1").arg(forged));
    QVERIFY2(lines.at(1).startsWith(m_dir.filePath(QStringLiteral("forge/x\\n"))),
             qPrintable(lines.at(1)));
    // No output line may equal the fake line.
    QVERIFY(!lines.contains(forged));
}

// The outcome of such a schema is not the point here: the run ends, and every document gets
// its line.
void tst_CheckCommand::schemaIncludingAPipe()
{
    // The FIFO that doc.xsd includes must not hang the run. A status of -1 would mean it never
    // finished within the time limit of run.
    const Result result = check({"--check", "--schemas", "pipe-schemas", "ok"});
    QVERIFY2(result.status >= 0, "the run over a schema that includes a pipe did not end");
    // The totals line must still count both documents of ok.
    QVERIFY2(result.out.contains(QStringLiteral("Итого: проверено документов 2")),
             qPrintable(result.out + result.err));
}

// Every write to /dev/full fails as if the disk were full. The program must report that and exit
// 2, not exit 0 with its results lost.
void tst_CheckCommand::fullStandardOutput()
{
    const Result text = check({"--check", "--schemas", schemas, "ok"}, "/dev/full");
    QCOMPARE(text.status, 2);
    QCOMPARE(text.err, QStringLiteral("zorvane: Не удалось записать результаты в стандартный "
                                      "вывод: на диске не хватает места.\n"));
    const Result json =
        check({"--check", "--format", "json", "--schemas", schemas, "ok"}, "/dev/full");
    QCOMPARE(json.status, 2);
    // The JSON format gives the same single line as the text format.
    QCOMPARE(json.err, text.err);
    // Help and version text go to standard output too, so they must fail on a full output in the
    // same way.
    for (const char* option : {"--help", "--version"}) {
        const Result shown = check({option}, "/dev/full");
        QCOMPARE(shown.status, 2);
        QCOMPARE(shown.err, text.err);
    }
}

// The parser cannot be stopped inside a pattern: the run goes on without the document and the
// program ends, leaving the check behind, as soon as the limit is reached.
void tst_CheckCommand::stuckCheckEndsAtTheTimeLimit()
{
    // The check of stuck/a.xml goes on for hours: a program that waited for it would not end.
    const Result result = check({"--check", "--timeout", "1", "--jobs", "1", "--format", "json",
                                 "--schemas", backtracking, "stuck"});
    // One document timed out and one conformed, which gives status 1.
    QCOMPARE(result.status, 1);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One JSON line per document and then the totals line, with the stuck document first.
    QCOMPARE(lines.size(), 3);
    const QJsonObject stuck = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
    // The default true makes a missing key fail as well.
    QCOMPARE(stuck.value("conforms").toBool(true), false);
    QCOMPARE(stuck.value("findings").toArray().first().toObject().value("rule").toString(),
             QStringLiteral("check-timeout"));
    // The schema check of the stuck document is reported as not checked, not as passed or failed.
    QCOMPARE(stuck["checks"]["schema"]["status"].toString(), QStringLiteral("not-checked"));
    const QJsonObject totals =
        QJsonDocument::fromJson(lines.at(2).toUtf8()).object().value("totals").toObject();
    QCOMPARE(totals.value("documents").toInt(), 2);
    QCOMPARE(totals.value("conforming").toInt(), 1);
    QCOMPARE(totals.value("nonConforming").toInt(), 1);
}

// A disk that fills while the report is written: a small file system of its own, mounted in
// a private namespace, holds the previous report and leaves no room for a new one.
void tst_CheckCommand::reportOnFullDisk()
{
    // An empty folder on the real disk, to be used as the mount point.
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // Mounts a 32 KiB tmpfs over $1 and exits 99 when that fails. It then writes the earlier
    // report, fills 24576 bytes (24 KiB) of the rest, runs the program and prints its status, the
    // report's bytes and the mount's entries.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=32k tmpfs \"$1\" || exit 99\n"
                       "printf previous > \"$1/report.xlsx\"\n"
                       "head -c 24576 /dev/zero > \"$1/fill\"\n"
                       "\"$2\" --check --schemas \"$3\" --report \"$1/report.xlsx\" ok\n"
                       "status=$?\n"
                       "echo \"status $status\"; cat \"$1/report.xlsx\"; echo; ls -A \"$1\"\n");
    // unshare gives the shell its own user and mount namespace, mapped to root inside it, so the
    // mount needs no privileges. "sh" becomes $0, then the disk, the program and the schemas
    // become $1 to $3.
    const Result result =
        run(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "sh", "-c", script,
                                        "sh", disk, ZV_PROGRAM, schemas});
    // 99 means the mount failed. Any status other than 0 means no such namespace could be made.
    // None of these are judged as a result of the program.
    if (result.status == 99 || result.status == 1 || result.status < 0)
        QSKIP("no private mount namespace with a small file system here");
    QCOMPARE(result.status, 0);
    // The program exited 2, the earlier report still holds its bytes, and the mount holds only the
    // fill and report.xlsx, so no partly written file was left behind.
    QVERIFY2(result.out.endsWith(QStringLiteral("status 2\nprevious\nfill\nreport.xlsx\n")),
             qPrintable(result.out));
    // The message names the report and gives a full disk as the reason.
    QCOMPARE(result.err, QStringLiteral("zorvane: Ошибка записи файла отчёта %1/report.xlsx.\n"
                                        "Причина: на диске не хватает места.\n")
                             .arg(disk));
}

// Documents checked against broken or unreachable schemas, or naming files that would let them
// pass if they were read, each without the grammar cache and with it filled by a first run: the
// summary, every counted error on a diagnostic line, the JSON verdict, the workbook and the exit
// status agree, and the cached run says what the first one said.
// Each case lies in fixtures/verdict/<case>: its schema folder and its documents.
void tst_CheckCommand::verdicts_data()
{
    // The folder name under fixtures/verdict.
    QTest::addColumn<QString>("kase");
    // True when the case has its own schemas folder beside its docs.
    QTest::addColumn<bool>("ownSchemas"); // otherwise the shared fixture schemas
    QTest::addColumn<QString>("document");
    // The exact first output line. {case} is replaced with the case's folder.
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("diagnostics"); // pieces of lines; {case}: the case's folder
    // The number of diagnostic lines that are not warnings. 0 means the document conforms.
    QTest::addColumn<int>("errors");              // error and fatal error lines

    // The summary every case of a broken or unreachable schema shares.
    const QString schemaFailed =
        QStringLiteral("Не удалось проверить файл d.xml: ошибка разбора схемы doc.xsd");
    // The start of each fatal diagnostic that comes from parsing the schema. It is always at 0:0.
    const QString problem = QStringLiteral("d.xml:0:0: fatal error: Ошибка разбора схемы ");
    // One row's values, so each case is written once and added in both cache modes.
    struct Case
    {
        const char* tag;
        QString kase;
        bool ownSchemas;
        QString document;
        QString summary;
        QStringList diagnostics;
        int errors;
    };
    const QVector<Case> cases = {
        {"undefined type",
         "undefined-type",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/doc.xsd, строка 4, столбец 48: type ':moduleTyp' not found"},
         1},
        {"undeclared prefix",
         "undeclared-prefix",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/doc.xsd, строка 4, столбец 51: prefix 't' can not be "
                    "resolved to namespace URI",
          "строка 4, столбец 51: type ':moduleType' not found"},
         2},
        // A permissive doc.xsd lies beside the document: read, it would let it pass.
        {"schema not well-formed",
         "not-well-formed",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/doc.xsd, строка 5, столбец 3: expected end of tag "
                    "'xs:element'",
          problem + "{case}/schemas/doc.xsd: fatal error during schema scan"},
         2},
        {"fault in an included file",
         "broken-include",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/types.xsd, строка 4, столбец 61: type ':titleType' not found"},
         1},
        // The included file would let the document pass.
        {"include from outside the folder",
         "include-outside",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/doc.xsd. Файл {case}/outside/types.xsd не прочитан: схемы "
                    "берутся только из папки схем",
          "type ':moduleType' not found"},
         2},
        {"remote import whose type is used",
         "remote-import",
         true,
         "d.xml",
         schemaFailed,
         {problem + "{case}/schemas/doc.xsd. Внешний ресурс http://127.0.0.1:9/schemas/ext.xsd "
                    "не загружен",
          "строка 5, столбец 51: type 'urn:zorvane:ext:moduleType' not found"},
         2},
        // Both hints would be read as schemas; one would let the document pass.
        {"location hints",
         "location-hints",
         true,
         "d.xml",
         "Несоответствий схеме в файле d.xml: 1",
         {"{case}/docs/d.xml:4:36: error: no declaration found for element 'x:note'",
          "{case}/docs/d.xml:0:0: warning: Указание схемы ../other/x.xsd в документе не "
          "использовано",
          "warning: Указание схемы /etc/passwd в документе не использовано"},
         1},
        {"error in an external entity",
         "external-entity",
         false,
         "d.xml",
         "Несоответствий схеме в файле d.xml: 1",
         {"{case}/docs/d.xml:0:0: error: В файле {case}/docs/body.ent, строка 2, столбец 15: "
          "attribute 'foo' is not declared for element 'para'"},
         1},
        // A DTD that cannot be read leaves the document unjudged; a device is never read.
        {"DTD read from /dev/zero",
         "dtd-dev-zero",
         false,
         "d.xml",
         "Некорректная структура xml {case}/docs/d.xml",
         {"{case}/docs/d.xml:2:38: fatal error: unable to open DTD document '/dev/zero'"},
         1},
        // Read again with the document tree: the failed inclusion is one of the diagnostics.
        {"XInclude of a missing file",
         "xinclude",
         false,
         "d.xml",
         "Несоответствий схеме в файле d.xml: 3",
         {"{case}/docs/d.xml:0:0: warning: unable to include resource",
          "include failed and no fallback element found",
          "{case}/docs/d.xml:3:50: error: no declaration found for element 'note'"},
         3},
        {"DTD file missing",
         "dtd-missing",
         false,
         "d.xml",
         "Некорректная структура xml {case}/docs/d.xml",
         {"{case}/docs/d.xml:2:39: fatal error: unable to open DTD document "
          "'{case}/docs/absent.dtd'"},
         1},
        {"imports naming no file",
         "import-without-location",
         true,
         "d.xml",
         "Файл d.xml соответствует схеме",
         {},
         0},
        {"XML 1.1, conforming",
         "xml-1.1",
         false,
         "conforming.xml",
         "Файл conforming.xml соответствует схеме",
         {},
         0},
        {"XML 1.1, not conforming",
         "xml-1.1",
         false,
         "draft.xml",
         "Несоответствий схеме в файле draft.xml: 1",
         {"{case}/docs/draft.xml:2:117: error: value 'draft' not in enumeration"},
         1},
    };
    // 14 cases added once with a filled cache and once without, which gives 28 rows.
    for (const bool cached : {true, false}) {
        for (const Case& c : cases) {
            // The tag ends with "cache filled" or "no cache", and verdicts reads that suffix to
            // choose its mode.
            QTest::addRow("%s, %s", c.tag, cached ? "cache filled" : "no cache")
                << c.kase << c.ownSchemas << c.document << c.summary << c.diagnostics << c.errors;
        }
    }
}

// Runs one verdict case in text, workbook and JSON output and checks that they agree.
void tst_CheckCommand::verdicts()
{
    QFETCH(QString, kase);
    QFETCH(bool, ownSchemas);
    QFETCH(QString, document);
    QFETCH(QString, summary);
    QFETCH(QStringList, diagnostics);
    QFETCH(int, errors);
    // Taken from the row's tag, which verdicts_data built with this suffix.
    const bool cached = QString::fromLatin1(QTest::currentDataTag()).endsWith("cache filled");

    // The fixtures are read from the sources, not from the scratch folder.
    const QString folder = QStringLiteral(ZV_TEST_SOURCE_DIR "/fixtures/verdict/") + kase;
    summary.replace(QStringLiteral("{case}"), folder);
    // Cases without their own schemas use the shared fixture schemas.
    const QString schemaDir = ownSchemas ? folder + QStringLiteral("/schemas") : schemas;
    const QString workbook = m_dir.filePath(QStringLiteral("verdict.xlsx"));
    // Only the document itself is given, so the result holds exactly one document.
    QStringList arguments{"--check",  "--schemas", schemaDir,
                          "--report", workbook,    folder + QStringLiteral("/docs/") + document};
    // A fresh cache folder for each row, so the row's result does not depend on the grammars an
    // earlier row stored.
    const CacheFolder cache;
    if (!cached)
        arguments.insert(1, QStringLiteral("--no-cache"));
    // The parser's own words, as the diagnostics said them before they were put into Russian.
    const QStringList originalArguments =
        QStringList{arguments.first(), QStringLiteral("--messages"), QStringLiteral("original")} +
        arguments.mid(1);
    // The first run exists only to fill the cache. The run below is the one checked.
    const Result first = cached ? check(originalArguments) : Result();

    // The same arguments again, now against a filled cache in the cached mode.
    const Result text = check(originalArguments);
    if (cached) {
        // A filled cache must give byte-for-byte the same output as the run that filled it.
        QCOMPARE(text.out, first.out);
        QCOMPARE(text.err, first.err);
        // A schema with problems is loaded again by every run, never kept.
        QCOMPARE(cache.entries().isEmpty(),
                 summary.contains(QStringLiteral("ошибка разбора схемы")));
    } else {
        // --no-cache must leave the cache folder empty.
        QVERIFY(cache.entries().isEmpty());
    }
    const bool conforms = errors == 0;
    QCOMPARE(text.status, conforms ? 0 : 1);
    // Empty lines are dropped, so the first line is the summary and the last is the totals.
    QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(text.out + text.err));
    // The summary and the totals are taken out, leaving only the diagnostic lines to search and
    // count.
    QCOMPARE(lines.takeFirst(), summary);
    QVERIFY(lines.takeLast().startsWith(QStringLiteral("Итого:")));
    // Each piece must lie in some diagnostic line. {case} is filled in here, as in the summary.
    for (QString piece : diagnostics) {
        piece.replace(QStringLiteral("{case}"), folder);
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&piece](const QString& line) { return line.contains(piece); }),
                 qPrintable(piece + QStringLiteral("\nnot in\n") + text.out));
    }
    const auto counted = [](const QString& line) {
        return !line.contains(": warning: ");
    };
    // Every remaining line that is not a warning counts. The location-hints case has one error and
    // two warnings, so it counts 1.
    QCOMPARE(int(std::count_if(lines.cbegin(), lines.cend(), counted)), errors);

    // The verdict of the workbook just written and of the JSON output.
    const WorkbookContents book = WorkbookContents::read(workbook);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    // A summary that starts with the malformed-structure phrase marks a document that could not be
    // judged.
    const bool malformed = summary.startsWith(QStringLiteral("Некорректная структура"));
    // Conforming, not conforming, or not valid XML: these are the three verdicts the workbook's
    // verdict cell may start with.
    const QString verdict = conforms ? QStringLiteral("Соответствует")
                            : malformed
                                ? QStringLiteral("Документ не соответствует спецификации XML")
                                : QStringLiteral("Не соответствует");
    // Row 9 holds the document. Column 3 holds the verdict and column 4 the count of errors, which
    // must equal errors.
    QVERIFY2(book.text(9, 3).startsWith(verdict), qPrintable(book.text(9, 3)));
    QCOMPARE(book.text(9, 4), QString::number(errors));

    // JSON is added to the arguments without --messages original, so this run's messages are in
    // Russian and each finding keeps the parser's text apart.
    arguments.insert(1, QStringLiteral("--format"));
    arguments.insert(2, QStringLiteral("json"));
    // The JSON run must give the same exit status as the text run.
    const Result json = check(arguments);
    QCOMPARE(json.status, text.status);
    const QJsonObject outcome =
        QJsonDocument::fromJson(json.out.section(QLatin1Char('\n'), 0, 0).toUtf8()).object();
    QCOMPARE(outcome.value(QStringLiteral("conforms")).toBool(), conforms);
    QCOMPARE(outcome.value(QStringLiteral("summary")).toString(), summary);
    // Each diagnostic names the check it comes from.
    const QString rule = summary.contains(QStringLiteral("ошибка разбора схемы"))
                             ? QStringLiteral("schema-error")
                         : malformed ? QStringLiteral("xml-structure")
                                     : QStringLiteral("xsd");
    int jsonErrors = 0;
    // Counts the JSON findings that are not warnings and checks the name of each finding.
    for (const QJsonValue& diagnostic : outcome.value(QStringLiteral("findings")).toArray()) {
        QCOMPARE(diagnostic[QStringLiteral("check")].toString(), QStringLiteral("schema"));
        const bool warning =
            diagnostic[QStringLiteral("level")].toString() == QLatin1String("warning");
        jsonErrors += !warning;
        // A warning about an ignored schema hint has a rule of its own.
        const bool hint = warning && diagnostic[QStringLiteral("message")].toString().startsWith(
                                         QStringLiteral("Указание схемы"));
        // A fault against the schema is named as the parser names it, so that it can be
        // looked up (a message the program cannot trace to the parser's table keeps the
        // check's general name); the faults that keep the document from being judged are named
        // by their kind.
        const QString named = diagnostic[QStringLiteral("rule")].toString();
        if (hint)
            QCOMPARE(named, QStringLiteral("schema-hint-ignored"));
        else if (rule == QLatin1String("xsd"))
            QVERIFY2(named == rule || !RussianMessageTable::describe(named).isEmpty(),
                     qPrintable(named));
        else
            QCOMPARE(named, rule);
        // The original beside the Russian text is the one the text output gave.
        const QString original =
            DiagnosticText::oneLine(diagnostic[QStringLiteral("messageOriginal")].toString());
        QVERIFY2(text.out.contains(QStringLiteral(": ") + original + QLatin1Char('\n')),
                 qPrintable(original));
    }
    // The JSON findings count the same errors as the text lines.
    QCOMPARE(jsonErrors, errors);
}

void tst_CheckCommand::faultPositionsAndLongMessages_data()
{
    QTest::addColumn<QByteArray>("document");
    // The text right after the document's path in its diagnostic line.
    QTest::addColumn<QString>("start");  // of the document's diagnostic line, after its path
    // Empty means anything may end the line.
    QTest::addColumn<QString>("ending"); // of that line

    QByteArray lines = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule>\n";
    for (int line = 3; line < 30; ++line)
        lines += "<para>строка " + QByteArray::number(line) + "</para>\n";
    // Not UTF-8: the parser's decoder meets it long before its scanner gets there.
    lines += "<para>bad \xff\xfe</para>\n</dmodule>\n";
    // A 40000-character element name, enough to make the parser shorten its message.
    const QByteArray name(40000, 'n');
    const QByteArray longName =
        "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/"
        "2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" "
        "kind=\"descript\">\n<title>Т</title><" +
        name + "/>\n</dmodule>\n";
    // Both rows run with a filled cache and without one, like the verdict rows.
    for (const bool cached : {true, false}) {
        const char* how = cached ? "cache filled" : "no cache";
        QTest::addRow("malformed bytes on line 30, %s", how)
            << lines << QStringLiteral(":30:11: fatal error: Недопустимый байт") << QString();
        // The message is cut off in the middle of the name and ends with the note that the XML
        // parser shortened it.
        QTest::addRow("40,000-character element name, %s", how)
            << longName << QStringLiteral(":3:40020: error: no declaration found for element 'nnnn")
            << QStringLiteral("nnnn [текст сокращён анализатором XML]");
    }
}

// Where the parser met a fault is where the diagnostic points; a message the parser cut short
// says so.
void tst_CheckCommand::faultPositionsAndLongMessages()
{
    // Writes one document as faults/d.xml and checks its diagnostic line.
    QFETCH(QByteArray, document);
    QFETCH(QString, start);
    QFETCH(QString, ending);
    // The mode is read from the tag suffix that the data function gave.
    const bool cached = QString::fromLatin1(QTest::currentDataTag()).endsWith("cache filled");

    const QString path = write(QStringLiteral("faults/d.xml"), document);
    QStringList arguments{"--check", "--schemas", schemas, path};
    // A fresh cache per row. The first run below fills it for the cached mode.
    const CacheFolder cache;
    if (cached)
        check(arguments);
    else
        arguments.insert(1, QStringLiteral("--no-cache"));
    // The run that is judged. In the cached mode, the grammar it uses was stored by the run above.
    const Result result = check(arguments);
    QCOMPARE(result.status, 1);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(result.out));
    QVERIFY2(lines.at(1).startsWith(path + start), qPrintable(lines.at(1).left(200)));
    // The malformed row gives an empty ending, which every line ends with.
    QVERIFY2(lines.at(1).endsWith(ending), qPrintable(lines.at(1).right(200)));
}

// A folder of two modules under one BREX, one of which breaks its rule, and one module whose
// BREX is nowhere; the schema lets any content through, so the verdicts are the rules' alone.
void tst_CheckCommand::businessRules_data()
{
    // The options come before the docs folder, after the schemas and report options.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    // Text lines expected whole ({docs}: the documents' folder, {line}: the broken line).
    QTest::addColumn<QStringList>("lines");
    // The total of rule findings in the JSON output, or -1 when it must not be there.
    QTest::addColumn<int>("findings");

    // The summary of a document that passes the schema and breaks one rule.
    const QString brokenSummary = QStringLiteral("Файл broken.xml соответствует схеме; "
                                                 "нарушений бизнес-правил: 1");
    // The rule's finding points at the forbidden element's line, at column 0, and carries its
    // severity.
    const QString violation = QStringLiteral("{docs}/broken.xml:{line}:0: error: [ZV-7] Элемент "
                                             "forbidden не допускается (уровень важности: sl02)");
    // A document whose BREX is nowhere fails the rules: they were never applied.
    const QString notFound =
        QStringLiteral("{docs}/lost.xml:4:0: error: [brex-not-found] Не найден модуль "
                       "бизнес-правил DMC-ZV-A-00-00-00-00B-022A-D: его нет в папках {folders}; "
                       "его правила не проверены");
    // Without a rules option, nothing about the rules appears in any output. The JSON has no rules
    // total, which -1 stands for.
    QTest::newRow("without --brex, as before")
        << QStringList() << 0
        << QStringList{"Файл broken.xml соответствует схеме",
                       "Итого: проверено документов 3, соответствуют схеме 3, не соответствуют 0"}
        << -1;
    // With the rules folder, broken.xml fails its rule and lost.xml fails because its BREX is
    // missing. clean.xml is the one document that conforms.
    QTest::newRow("--brex-dir")
        << QStringList{"--brex-dir", "rules"} << 1
        << QStringList{brokenSummary, violation, notFound,
                       "Итого: проверено документов 3, соответствуют схеме и бизнес-правилам 1, "
                       "не соответствуют 2"}
        << 2;
    // --brex looks for the BREX only beside the documents, where none is. Every document fails,
    // and broken.xml's summary still shows its one rule finding.
    QTest::newRow("--brex, BREX beside no document")
        << QStringList{"--brex"} << 1
        << QStringList{brokenSummary, notFound,
                       "Итого: проверено документов 3, соответствуют схеме и бизнес-правилам 0, "
                       "не соответствуют 3"}
        << 3;
}

// Builds a self-contained folder of schemas, rules and docs under brex-run, runs the program there
// in several formats and compares their verdicts.
void tst_CheckCommand::businessRules()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(int, findings);

    using F = BrexFixtures;
    const QString codeA = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
    // A schema whose root accepts any content without checking it, so no document can fail the
    // schema and every verdict comes from the rules.
    write(QStringLiteral("brex-run/schemas/descript.xsd"),
          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element "
          "name=\"dmodule\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" "
          "minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType>"
          "</xs:element>\n</xs:schema>\n");
    // One rule, ZV-7, flags any forbidden element. The replace adds severity sl02 to the rule's
    // opening tag, which the finding's message then shows.
    const QByteArray brex = F::brex(
        codeA, QString(),
        F::context(F::rule("ZV-7", "//forbidden", 0, "Элемент forbidden не допускается"))
            .replace("<structureObjectRule>", "<structureObjectRule brSeverityLevel=\"sl02\">"));
    // The BREX file is named after the code the documents refer to, and sources and related later
    // compare against this path.
    const QString brexPath =
        write(QStringLiteral("brex-run/rules/DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"), brex);
    write(QStringLiteral("brex-run/docs/clean.xml"), F::document(codeA, "<para/>"));
    const QByteArray broken = F::document(codeA, "<para/>\n<forbidden/>");
    write(QStringLiteral("brex-run/docs/broken.xml"), broken);
    // lost.xml names a BREX code that no file in any folder has.
    write(QStringLiteral("brex-run/docs/lost.xml"),
          F::document(QStringLiteral("ZV-A-00-00-00-00B-022A-D"), "<para/>"));
    const QString docs = m_dir.filePath(QStringLiteral("brex-run/docs"));
    // The line of the forbidden element: the line breaks before it plus one. With one break before
    // it, that is the line number the document's own header leaves, plus one.
    const QString brokenLine =
        QString::number(broken.left(broken.indexOf("<forbidden")).count('\n') + 1);

    const QString workbook = m_dir.filePath(QStringLiteral("brex-run/report.xlsx"));
    // "schemas" and "docs" are relative, and resolve against brex-run, which runHere sets as the
    // working directory.
    const QStringList arguments =
        QStringList{"--check", "--schemas", "schemas", "--report", workbook} + options +
        QStringList{"docs"};
    // One process is reused for every run, so exitCode read after runHere belongs to the run just
    // finished.
    QProcess process;
    // Runs with extra arguments added and returns standard output only. The exit code is read from
    // process afterwards.
    const auto runHere = [&](const QStringList& extra) {
        process.setWorkingDirectory(m_dir.filePath(QStringLiteral("brex-run")));
        process.start(QStringLiteral(ZV_PROGRAM), arguments + extra);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };

    // The plain text run.
    const QStringList text = runHere({}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(process.exitCode(), status);
    // Each expected line must appear whole.
    for (QString line : lines) {
        line.replace(QStringLiteral("{folders}"),
                     options.contains(QStringLiteral("--brex-dir"))
                         ? docs + QStringLiteral(", ") +
                               m_dir.filePath(QStringLiteral("brex-run/rules"))
                         : docs)
            .replace(QStringLiteral("{docs}"), docs)
            .replace(QStringLiteral("{line}"), brokenLine);
        QVERIFY2(text.contains(line),
                 qPrintable(line + QStringLiteral("\nnot in\n") + text.join(QLatin1Char('\n'))));
    }
    // Whether the BREX was found, and its rule applied to broken.xml.
    const bool applied = options.contains(QStringLiteral("--brex-dir"));
    // Rule findings follow the schema diagnostics and the summary of their own document.
    if (applied) {
        // The first expected line is broken.xml's summary. The line after it must be its rule
        // finding, since the permissive schema gives it no diagnostics.
        const int summaryAt = text.indexOf(lines.at(0));
        QVERIFY(text.value(summaryAt + 1).contains(QStringLiteral("[ZV-7]")));
    }

    // Without the rules the workbook has the schema's column; with them one more follows,
    // and the conclusion over all checks says the document does not conform.
    const WorkbookContents book = WorkbookContents::read(workbook);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    // Row 8 holds the headings: column 6 for the schema and column 7 for the rules, which stays
    // empty when no rules were asked for.
    QCOMPARE(book.text(8, 6), QStringLiteral("Схема"));
    QCOMPARE(book.text(8, 7), findings < 0 ? QString() : QStringLiteral("Бизнес-правила"));
    if (applied) {
        // broken.xml is the first document by name, so it takes row 9.
        QCOMPARE(book.text(9, 1), QStringLiteral("broken.xml"));
        QCOMPARE(book.text(9, 3), QStringLiteral("Не соответствует"));
        // The findings cell lists the rule finding with its line and a line break after it.
        QCOMPARE(book.text(9, 5), QStringLiteral("1. Строка %1: [ZV-7] Элемент forbidden не "
                                                 "допускается (уровень важности: sl02)\n")
                                      .arg(brokenLine));
        QCOMPARE(book.text(9, 7), QStringLiteral("Не соответствует: 1"));
    }

    const QStringList json =
        runHere({"--format", "json"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(process.exitCode(), status);
    // One line for each of the three documents and the totals.
    QCOMPARE(json.size(), 4);
    const QJsonObject totals =
        QJsonDocument::fromJson(json.last().toUtf8()).object().value("totals").toObject();
    // The rules total is present exactly when rules were asked for, and holds the number of
    // documents' rule findings.
    QCOMPARE(totals["errors"].toObject().contains(QStringLiteral("rules")), findings >= 0);
    QCOMPARE(totals["errors"]["rules"].toInt(-1), findings);
    const QJsonObject first = QJsonDocument::fromJson(json.first().toUtf8()).object();
    // The first line is broken.xml, which comes first by name.
    QCOMPARE(first.value(QStringLiteral("path")).toString(), docs + QStringLiteral("/broken.xml"));
    // Each check has its verdict; the document's is that of all of them.
    QCOMPARE(first["checks"]["schema"]["status"].toString(), QStringLiteral("pass"));
    // With findings of 0 or -1 the document conforms. Any rule findings make it fail.
    QCOMPARE(first.value(QStringLiteral("conforms")).toBool(), findings <= 0);
    if (findings < 0) {
        // Without rules the checks object has no rules entry at all.
        QVERIFY(!first["checks"].toObject().contains(QStringLiteral("rules")));
        return;
    }
    QCOMPARE(first["checks"]["rules"]["status"].toString(),
             findings == 0 ? QStringLiteral("pass") : QStringLiteral("fail"));
    // The BREX files whose rules were applied. None when the BREX was not found.
    const QJsonArray appliedFiles = first["checks"]["rules"]["sources"].toArray();
    QCOMPARE(appliedFiles.size(), applied ? 1 : 0);
    if (!applied)
        return;
    QCOMPARE(appliedFiles.at(0).toString(), brexPath);
    const QJsonObject finding = first.value(QStringLiteral("findings")).toArray().at(0).toObject();
    QCOMPARE(finding.value(QStringLiteral("check")).toString(), QStringLiteral("rules"));
    QCOMPARE(finding.value(QStringLiteral("rule")).toString(), QStringLiteral("ZV-7"));
    QCOMPARE(finding.value(QStringLiteral("line")).toInt(), brokenLine.toInt());
    QCOMPARE(finding.value(QStringLiteral("column")).toInt(), 0);
    QCOMPARE(finding.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    // The finding points at the BREX as the rule's source.
    QCOMPARE(finding["related"][0]["file"].toString(), brexPath);
    QCOMPARE(finding["related"][0]["role"].toString(), QStringLiteral("rule"));
    QVERIFY(finding.value(QStringLiteral("message")).toString().startsWith("Элемент forbidden"));

    // SARIF names the rule and points at it in the BREX; JUnit fails the document for it.
    const QJsonObject sarif = QJsonDocument::fromJson(runHere({"--format", "sarif"}).toUtf8())
                                  .object()
                                  .value("runs")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    const QJsonArray results = sarif.value(QStringLiteral("results")).toArray();
    // Finds the result for ZV-7 among all the run's results, whatever their order.
    const auto brexResult = std::find_if(results.begin(), results.end(), [](const QJsonValue& r) {
        return r[QStringLiteral("ruleId")].toString() == QLatin1String("ZV-7");
    });
    QVERIFY(brexResult != results.end());
    // The related location is the BREX, given as an encoded file URI, so a path with spaces or
    // non-ASCII letters compares the same way.
    QCOMPARE((*brexResult)[QStringLiteral("relatedLocations")][0][QStringLiteral(
                 "physicalLocation")][QStringLiteral("artifactLocation")][QStringLiteral("uri")]
                 .toString(),
             QString::fromLatin1(QUrl::fromLocalFile(brexPath).toEncoded()));
    const QString junit = runHere({"--format", "junit"});
    // The document's failure message gives the count by check, and its type is the rule's name.
    QVERIFY2(junit.contains(QStringLiteral("<failure message=\"Ошибок: 1 (Бизнес-правила: 1)\" "
                                           "type=\"ZV-7\">")),
             qPrintable(junit));
}

// One folder checked with the business rules and the references at once: each document's
// reference findings follow its rule findings in every output, and count against it.
void tst_CheckCommand::references()
{
    using F = BrexFixtures;
    // The code of the BREX that both documents name.
    const QString brexCode = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
    // A module written into library, so a reference to it resolves.
    const QString present = QStringLiteral("ZV-A-00-00-00-00A-040A-D");
    // A code no file has, so a reference to it cannot be resolved.
    const QString absent = QStringLiteral("ZV-A-00-00-00-00A-099A-D");
    // The same permissive schema as in businessRules, so only the rules and the references decide.
    write(QStringLiteral("refs-run/schemas/descript.xsd"),
          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element "
          "name=\"dmodule\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" "
          "minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType>"
          "</xs:element>\n</xs:schema>\n");
    // library serves as both the BREX folder and the reference folder.
    write(QStringLiteral("refs-run/library/DMC-%1_001-00_RU-RU.XML").arg(brexCode),
          F::brex(brexCode, QString(), F::context(F::rule("ZV-7", "//forbidden", 0, "Нельзя"))));
    // A reference to a module, built from the code's parts by the fixtures.
    const auto reference = [](const QString& code) {
        return QStringLiteral("<dmRef><dmRefIdent>%1</dmRefIdent></dmRef>").arg(F::dmCode(code));
    };
    // The referenced module is under the BREX naming, so it is both findable and a rule source.
    write(QStringLiteral("refs-run/library/DMC-%1_001-00_RU-RU.XML").arg(present),
          F::document(brexCode, "<para/>"));
    // broken.xml breaks the rule once, refers to the present module and then refers to the absent
    // one, on three lines of its own.
    const QByteArray broken =
        F::document(brexCode, "<forbidden/>\n" + reference(present) + "\n" + reference(absent));
    write(QStringLiteral("refs-run/docs/broken.xml"), broken);
    write(QStringLiteral("refs-run/docs/clean.xml"), F::document(brexCode, reference(present)));
    const QString docs = m_dir.filePath(QStringLiteral("refs-run/docs"));
    const QString brokenPath = docs + QStringLiteral("/broken.xml");
    // The absent reference is the last one, so the line of its closing tag is the line the
    // reference finding must point at.
    const int absentLine = broken.left(broken.lastIndexOf("</dmRef>")).count('\n') + 1;

    QProcess process;
    // This local run shadows the member of the same name, and always runs in refs-run with the
    // rules and references folders.
    const auto run = [&](const QStringList& extra) {
        process.setWorkingDirectory(m_dir.filePath(QStringLiteral("refs-run")));
        process.start(QStringLiteral(ZV_PROGRAM),
                      QStringList{"--check", "--schemas", "schemas", "--brex-dir", "library",
                                  "--refs-dir", "library", "docs"} +
                          extra);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };

    const QStringList text = run({}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(process.exitCode(), 1);
    // The reference's column is that of dmRefIdent, right after the 7-character <dmRef>, which is
    // column 8.
    const QString findingLine =
        QStringLiteral("%1:%2:%3: error: [ref-dm] Ссылка на модуль данных DMC-%4: модуль не найден")
            .arg(brokenPath)
            .arg(absentLine)
            .arg(QStringLiteral("<dmRef>").size() + 1)
            .arg(absent);
    // The summary lists the rule and the reference findings, each with its count.
    const int summaryAt =
        text.indexOf(QStringLiteral("Файл broken.xml соответствует схеме; нарушений бизнес-правил: "
                                    "1; неразрешённых ссылок: 1"));
    QVERIFY2(summaryAt >= 0, qPrintable(text.join(QLatin1Char('\n'))));
    // The rule finding comes right after the summary and the reference finding right after it, so
    // the rules come before the references.
    QVERIFY(text.value(summaryAt + 1).contains(QStringLiteral("[ZV-7]")));
    QCOMPARE(text.value(summaryAt + 2), findingLine);
    // The totals name all three checks. broken.xml fails and clean.xml passes.
    QCOMPARE(text.last(),
             QStringLiteral("Итого: проверено документов 2, соответствуют схеме, "
                            "бизнес-правилам и проверке ссылок 1, не соответствуют 1"));

    const QStringList json = run({"--format", "json"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two documents and the totals.
    QCOMPARE(json.size(), 3);
    QJsonObject document;
    // Picks broken.xml's object by its path, whatever the order of the lines.
    for (const QString& line : json) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.value(QStringLiteral("path")).toString() == brokenPath)
            document = object;
    }
    const QJsonValue checks = document.value(QStringLiteral("checks"));
    QCOMPARE(checks["refs"]["status"].toString(), QStringLiteral("fail"));
    QCOMPARE(checks["rules"]["status"].toString(), QStringLiteral("fail"));
    // Only the reference findings are kept. The rule finding is also among the findings.
    QJsonArray findings;
    for (const QJsonValue& found : document.value(QStringLiteral("findings")).toArray()) {
        if (found["check"].toString() == QLatin1String("refs"))
            findings.append(found);
    }
    QCOMPARE(findings.size(), 1);
    const QJsonObject finding = findings.at(0).toObject();
    QCOMPARE(finding.value(QStringLiteral("rule")).toString(), QStringLiteral("ref-dm"));
    QCOMPARE(finding.value(QStringLiteral("line")).toInt(), absentLine);
    QCOMPARE(finding.value(QStringLiteral("column")).toInt(), QStringLiteral("<dmRef>").size() + 1);
    QCOMPARE(finding.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    // A missing reference has no related file.
    QVERIFY(finding.value(QStringLiteral("related")).toArray().isEmpty());
    const QJsonObject totals =
        QJsonDocument::fromJson(json.last().toUtf8()).object().value("totals").toObject();
    QCOMPARE(totals["errors"]["refs"].toInt(-1), 1);
    QCOMPARE(totals["errors"]["rules"].toInt(-1), 1);

    // SARIF describes the reference rules and points at the referring line; JUnit fails the
    // document for the reference too.
    const QJsonObject sarif = QJsonDocument::fromJson(run({"--format", "sarif"}).toUtf8())
                                  .object()
                                  .value("runs")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    // The rule descriptions in the SARIF driver. A result's ruleIndex points into this array.
    const QJsonArray descriptors = sarif["tool"]["driver"]["rules"].toArray();
    const QJsonArray results = sarif.value(QStringLiteral("results")).toArray();
    const auto refResult = std::find_if(results.begin(), results.end(), [](const QJsonValue& r) {
        return r[QStringLiteral("ruleId")].toString() == QLatin1String("ref-dm");
    });
    QVERIFY(refResult != results.end());
    // -1 when the result has no ruleIndex, which then cannot match ref-dm's descriptor.
    const int index = (*refResult)[QStringLiteral("ruleIndex")].toInt(-1);
    QCOMPARE(descriptors.at(index)[QStringLiteral("id")].toString(), QStringLiteral("ref-dm"));
    // The location's start line is the line of the referring text.
    QCOMPARE((*refResult)[QStringLiteral("locations")][0][QStringLiteral("physicalLocation")]
                         [QStringLiteral("region")][QStringLiteral("startLine")]
                             .toInt(),
             absentLine);
    const QString junit = run({"--format", "junit"});
    // Two failures in one message, counted by check: one rule and one reference.
    QVERIFY2(junit.contains(QStringLiteral("<failure message=\"Ошибок: 2 (Бизнес-правила: 1, "
                                           "Ссылки: 1)\"")),
             qPrintable(junit));
    // Drops the path and its colon, so the JUnit text must hold the finding from its line number
    // onward.
    QVERIFY(junit.contains(findingLine.mid(brokenPath.size() + 1)));
}

// Defines main with a QCoreApplication and no GUI, running every private slot of the class. The
// slots defined below it still belong to the class.
QTEST_GUILESS_MAIN(tst_CheckCommand)
void tst_CheckCommand::findingsBoundPerRule_data()
{
    // Options added before the docs folder.
    QTest::addColumn<QStringList>("options");
    // Findings of each rule listed, and the note that stands for the rest.
    QTest::addColumn<int>("listed");
    // Empty means no note may appear.
    QTest::addColumn<QString>("note");

    // The default bound lists 1000 findings of ZV-7. 1005 minus 1000 leaves 5, which the note
    // counts.
    QTest::newRow("default bound")
        << QStringList() << 1000 << QStringLiteral("ещё 5 нарушений правила ZV-7 не показаны");
    // With a bound of 3, 1005 minus 3 leaves 1002 for the note.
    QTest::newRow("--max-findings 3")
        << QStringList{"--max-findings", "3"} << 3
        << QStringLiteral("ещё 1002 нарушений правила ZV-7 не показаны");
    // 0 lifts the bound: all 1005 findings are listed and no note is added.
    QTest::newRow("--max-findings 0 lists all")
        << QStringList{"--max-findings", "0"} << 1005 << QString();
}

// A rule broken by every element of a document is listed up to the bound and counted in full;
// a rule of few findings in the same document is listed whole.
void tst_CheckCommand::findingsBoundPerRule()
{
    // One document breaks one rule 1005 times and another rule twice, and its JSON findings are
    // counted by rule.
    QFETCH(QStringList, options);
    QFETCH(int, listed);
    QFETCH(QString, note);

    using F = BrexFixtures;
    const QString code = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
    // The permissive schema again, so every finding comes from the rules.
    write(QStringLiteral("bound/schemas/descript.xsd"),
          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element "
          "name=\"dmodule\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" "
          "minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType>"
          "</xs:element>\n</xs:schema>\n");
    // ZV-7 flags forbidden and ZV-9 flags other, so the two rules are counted apart.
    write(QStringLiteral("bound/rules/DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"),
          F::brex(code, QString(),
                  F::context(F::rule("ZV-7", "//forbidden", 0, "Нельзя") +
                             F::rule("ZV-9", "//other", 0, "Тоже нельзя"))));
    // Two elements for ZV-9 and 1005 for ZV-7: 1007 findings in all.
    QByteArray body = "<other/>\n<other/>\n";
    for (int i = 0; i < 1005; ++i)
        body += "<forbidden/>\n";
    write(QStringLiteral("bound/docs/many.xml"), F::document(code, QString::fromUtf8(body)));

    const Result result =
        check(QStringList{"--check", "--schemas", m_dir.filePath("bound/schemas"), "--brex-dir",
                          m_dir.filePath("bound/rules"), "--format", "json"} +
              options + QStringList{m_dir.filePath("bound/docs")});
    // Rule findings make the document fail.
    QCOMPARE(result.status, 1);
    const QJsonObject document =
        QJsonDocument::fromJson(result.out.split(QLatin1Char('\n')).first().toUtf8()).object();
    // The document's total and the rules check's total count every finding, 1007, even when fewer
    // are listed.
    QCOMPARE(document["errors"].toInt(), 1007);
    QCOMPARE(document["checks"]["rules"]["errors"].toInt(), 1007);
    QMap<QString, int> perRule;
    QStringList notes;
    for (const QJsonValue& finding : document["findings"].toArray()) {
        if (finding["line"].toInt() == 0)
            notes << finding["message"].toString();
        else
            ++perRule[finding["rule"].toString()];
    }
    QCOMPARE(perRule.value(QStringLiteral("ZV-7")), listed);
    // ZV-9 has only 2 findings, so it is listed in full under every bound.
    QCOMPARE(perRule.value(QStringLiteral("ZV-9")), 2);
    // At most one note, and only for the rule that passed the bound.
    QCOMPARE(notes, note.isEmpty() ? QStringList() : QStringList{note});
}

#include "tst_CheckCommand.moc"
