/*
 * Runs the program in batch mode as a child process and checks what a pipeline reads from it:
 * JUnit that validates against a CI schema, SARIF that matches the JSON output diagnostic for
 * diagnostic, message wording in every format, output written to a file, the progress line on a
 * pseudo-terminal, the manual page against --help, and sharded runs. initTestCase fills one
 * temporary folder with documents of known outcome, and every test reaches the program through
 * check(), which runs it from that folder. Expected counts and statuses depend on that fixed set
 * of documents, so adding a file under ci changes several tests at once.
 */
#include "../results/WorkbookContents.h"
#include "../selection/DocumentFolder.h"
#include "ZorvaneVersion.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// What pipelines read of a batch run: JUnit and SARIF, output to a file, the progress line on a
// terminal, and the manual page beside --help.
class tst_CheckOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void junit();
    void sarifAgreesWithJson();
    void messagesInEveryOutput_data();
    void messagesInEveryOutput();
    void outputFile_data();
    void outputFile();
    void outputFileOnFullDisk();
    void progressLineOnTerminalOnly_data();
    void progressLineOnTerminalOnly();
    void manPageHasEveryOption();
    void shardsSplitTheRun();

private:
    // What one run of the program left behind: its exit status, its raw standard output and its
    // standard error as text.
    struct Result
    {
        // Stays -1 when the run timed out or did not exit normally, so such a run never matches an
        // expected status.
        int status = -1;
        QByteArray out;
        QString err;
    };
    // Runs the program with --check and the given arguments from the test folder, waiting at most
    // sixty seconds.
    Result check(const QStringList& arguments) const;
    QString write(const QString& name, const QByteArray& bytes) const
    {
        return m_dir.write(name, bytes);
    }

    // One folder for the whole test object: initTestCase fills it once, and later tests add output
    // files and the folder of links to it, so every data row sees what earlier rows wrote.
    DocumentFolder m_dir;
};

namespace {

const QString schemas = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas");
const QString junitSchema = QStringLiteral(ZV_TEST_SOURCE_DIR "/fixtures/ci/junit.xsd");

// Builds a minimal module whose kind attribute is checked against the named schema; the kinds used
// below either pass or break the schema's enumeration, and version lets one document be XML 1.1.
QByteArray module(const QByteArray& kind, const QByteArray& schema = "doc.xsd",
                  const QByteArray& version = "1.0")
{
    return "<?xml version=\"" + version +
           "\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"" +
           schema + "\" kind=\"" + kind + "\">\n<title>Т</title>\n</dmodule>\n";
}

// A file name full of XML markup and quotes, to show that JUnit output escapes names and still
// parses.
const QString hostileName = QStringLiteral("a]]>&<\"'.xml");
// A file name with a control character and a line break, which the JUnit name must carry as
// escapes on one line.
const QString controlName = QStringLiteral("ctl\x01line\nbreak.xml");
// XML 1.1 lets a document hold control characters, and the parser quotes the value it refused.
const QByteArray hostileValue = "&#x1;]]&gt;&lt;x&gt;";

struct TestCase
{
    QString classname;
    QString outcome; // "failure", "error" or empty for a pass
    QString message;
    QString type;
    QString text;
};

// The parts of a JUnit report the tests compare: cases by name, and the attributes of the root and
// of the suite element.
struct JUnitRun
{
    QMap<QString, TestCase> cases;
    QMap<QString, QString> suitesTotals; // the root's attributes
    // Only the last testsuite element is kept; the runs here produce one suite per report.
    QMap<QString, QString> suiteTotals;
    QString error;
};

// Walks the report start element by start element; failure and error elements are attached to the
// last testcase seen, so they must follow their testcase in document order. readElementText
// consumes the element up to its end tag, which is why the loop then continues with the next
// sibling. A parse error stops the walk and is kept in error.
JUnitRun readJUnit(const QByteArray& xml)
{
    JUnitRun run;
    QXmlStreamReader reader(xml);
    QString current;
    const auto attributes = [&reader] {
        QMap<QString, QString> map;
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            map.insert(attribute.name().toString(), attribute.value().toString());
        return map;
    };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("testsuites")) {
            run.suitesTotals = attributes();
        } else if (name == QLatin1String("testsuite")) {
            run.suiteTotals = attributes();
        } else if (name == QLatin1String("testcase")) {
            // Indexing with the name creates the case, so a passing testcase with no child still
            // appears in cases with an empty outcome.
            current = reader.attributes().value(QStringLiteral("name")).toString();
            run.cases[current].classname =
                reader.attributes().value(QStringLiteral("classname")).toString();
        } else if (name == QLatin1String("failure") || name == QLatin1String("error")) {
            TestCase& testCase = run.cases[current];
            testCase.outcome = name;
            testCase.message = reader.attributes().value(QStringLiteral("message")).toString();
            testCase.type = reader.attributes().value(QStringLiteral("type")).toString();
            testCase.text = reader.readElementText();
        }
    }
    if (reader.hasError())
        run.error = reader.errorString();
    return run;
}

// The time a run took and when it started differ from run to run.
QByteArray withoutTimes(QByteArray xml)
{
    // The leading space is removed with the attribute, so two reports that differ only in timing
    // become byte-for-byte equal.
    static const QRegularExpression times(QStringLiteral(" (time|timestamp)=\"[^\"]*\""));
    return QString::fromUtf8(xml).remove(times).toUtf8();
}

} // namespace

void tst_CheckOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The child processes inherit this environment, so the program's cache goes into the temporary
    // folder and nothing persists between test runs.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    write(QStringLiteral("ci/good.xml"), module("descript"));
    write(QStringLiteral("ci/bad.xml"), module("draft"));
    // Truncated markup, which gives a fatal parse error rather than a schema finding.
    write(QStringLiteral("ci/broken.xml"), "<dmodule>\n<title>");
    // Points at a schema that does not exist among the fixtures, so the run reports the schema as
    // not found.
    write(QStringLiteral("ci/missing.xml"), module("descript", "nothing.xsd"));
    write(QStringLiteral("ci/") + hostileName, module("draft"));
    write(QStringLiteral("ci/") + controlName, module("draft"));
    // XML 1.1 allows the character reference to a control character that XML 1.0 refuses, so the
    // escaped value reaches the schema check and appears in the message.
    write(QStringLiteral("ci/message.xml"), module(hostileValue, "doc.xsd", "1.1"));
    write(QStringLiteral("ci/sub/deep.xml"), module("proced"));

    // A name whose bytes are not UTF-8 is told on standard error; the output stays whole.
    write(QStringLiteral("raw/good.xml"), module("descript"));
    // The folder now holds a valid module and one name that cannot be decoded; junit and
    // shardsSplitTheRun expect the valid one to be checked and the other only to be reported.
    QVERIFY(m_dir.writeUndecodable(QStringLiteral("raw")));
}

tst_CheckOutputs::Result tst_CheckOutputs::check(const QStringList& arguments) const
{
    QProcess process;
    // Relative arguments such as "ci" resolve against the test folder, and report names are
    // relative to it.
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(ZV_PROGRAM), QStringList{QStringLiteral("--check")} + arguments);
    Result result;
    if (!process.waitForFinished(60000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Debug builds print this notice on start-up; removing it lets tests compare standard error
    // with an exact expectation.
    result.err.remove(QStringLiteral("QML debugging is enabled. Only use this in a safe "
                                     "environment.\n"));
    return result;
}

// The JUnit output is valid against the form CI servers read, whatever names and messages hold,
// and says of each document what the run found.
void tst_CheckOutputs::junit()
{
    const Result result =
        check({"--format", "junit", "--schemas", schemas, "ci", "ci/sub/deep.xml", "raw"});
    // The undecodable name in raw turns the run's status to 2, even though the other documents
    // were all checked.
    QCOMPARE(result.status, 2); // the name that is not UTF-8
    QVERIFY2(result.err.contains(QStringLiteral("не в кодировке UTF-8")), qPrintable(result.err));

    // The report is saved to a file so xmllint can validate it against the JUnit schema used by CI
    // servers; xmllint must be installed for this test.
    const QString saved = m_dir.filePath(QStringLiteral("junit.xml"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(result.out);
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {"--noout", "--schema", junitSchema, saved});
    QVERIFY(xmllint.waitForFinished(30000));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

    const JUnitRun run = readJUnit(result.out);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    // Nine cases: the seven files written directly under ci, ci/sub/deep.xml and raw/good.xml; the
    // undecodable name in raw is not a case.
    QCOMPARE(run.cases.size(), 9);
    // Names relative to the folder that holds all the documents.
    QCOMPARE(run.suiteTotals.value("name"), QDir::toNativeSeparators(m_dir.path()));
    QVERIFY(run.cases.contains(QStringLiteral("ci/sub/deep.xml")));
    QCOMPARE(run.cases.value(QStringLiteral("ci/sub/deep.xml")).outcome, QString());
    QCOMPARE(run.cases.value(QStringLiteral("raw/good.xml")).classname, QStringLiteral("doc.xsd"));

    const TestCase bad = run.cases.value(QStringLiteral("ci/bad.xml"));
    QCOMPARE(bad.outcome, QStringLiteral("failure"));
    QCOMPARE(bad.message, QStringLiteral("Ошибок: 1 (Схема: 1)"));
    QCOMPARE(bad.type, QStringLiteral("VALUE_NotIn_Enumeration"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+:\\d+: error: .*«draft»"))
                 .match(bad.text)
                 .hasMatch(),
             qPrintable(bad.text));

    const TestCase broken = run.cases.value(QStringLiteral("ci/broken.xml"));
    QCOMPARE(broken.outcome, QStringLiteral("error"));
    QCOMPARE(broken.type, QStringLiteral("xml-structure"));
    QVERIFY(broken.text.contains(QStringLiteral(": fatal error: ")));
    const TestCase missing = run.cases.value(QStringLiteral("ci/missing.xml"));
    QCOMPARE(missing.outcome, QStringLiteral("error"));
    QCOMPARE(missing.type, QStringLiteral("schema-not-found"));
    QCOMPARE(missing.classname, QStringLiteral("nothing.xsd"));

    // Markup in a name comes back as it was; a control character as an escape on one line.
    QCOMPARE(run.cases.value(QStringLiteral("ci/") + hostileName).outcome,
             QStringLiteral("failure"));
    QCOMPARE(run.cases.value(QStringLiteral("ci/ctl\\u0001line\\nbreak.xml")).outcome,
             QStringLiteral("failure"));
    const QString message = run.cases.value(QStringLiteral("ci/message.xml")).text;
    // The character reference decoded to a control character and the escaped markup became
    // literal; the message carries them as an escape and plain characters on a single line.
    QVERIFY2(message.contains(QStringLiteral("\\u0001]]><x>")), qPrintable(message));
    QCOMPARE(message.count(QLatin1Char('\n')), 0);

    // Root and suite must agree: of the nine, bad, the markup name, the control name and
    // message.xml fail the enumeration (4); broken and missing are errors (2); good, deep and
    // raw/good pass.
    for (const auto* totals : {&run.suitesTotals, &run.suiteTotals}) {
        QCOMPARE(totals->value("tests"), QStringLiteral("9"));
        QCOMPARE(totals->value("failures"), QStringLiteral("4"));
        QCOMPARE(totals->value("errors"), QStringLiteral("2"));
    }
}

// Every output gives the parser's messages in Russian unless asked for the parser's own words;
// JSON carries the parser's words beside the message either way, and the workbook is Russian.
void tst_CheckOutputs::messagesInEveryOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("wording"); // empty: the default
    // Twelve rows: four formats crossed with the default, explicit Russian and the parser's
    // original wording.
    for (const char* format : {"text", "json", "junit", "sarif"}) {
        for (const char* wording : {"", "russian", "original"})
            QTest::addRow("%s, %s", format, *wording ? wording : "default") << format << wording;
    }
}

void tst_CheckOutputs::messagesInEveryOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, wording);
    const QString workbook = m_dir.filePath(QStringLiteral("wording.xlsx"));
    // Every row also writes the workbook, so its Russian text is checked whatever the format and
    // wording.
    QStringList arguments{"--format", format,   "--schemas", schemas,
                          "--report", workbook, "ci/bad.xml"};
    if (!wording.isEmpty())
        arguments << QStringLiteral("--messages") << wording;
    const Result result = check(arguments);
    // Status 1: the document was checked and has a finding.
    QCOMPARE(result.status, 1);
    const QString out = QString::fromUtf8(result.out);
    const QString russian =
        QStringLiteral("Значение «draft» не входит в перечисление допустимых значений: «");
    const QString original = QStringLiteral("value 'draft' not in enumeration");
    // The default and explicit Russian rows expect the same text, so only "original" switches the
    // wording.
    const bool inRussian = wording != QLatin1String("original");
    QCOMPARE(out.contains(russian), inRussian);
    const WorkbookContents book = WorkbookContents::read(workbook);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    // The workbook keeps the Russian message, numbered and with its line, even when the other
    // outputs use the parser's words.
    QVERIFY2(book.text(9, 5).startsWith(QStringLiteral("1. Строка 2: ") + russian),
             qPrintable(book.text(9, 5)));
    // Outside JSON, the parser's own words appear exactly when Russian is not asked for.
    if (format != QLatin1String("json")) {
        QCOMPARE(out.contains(original), !inRussian);
        return;
    }
    // The single document gives one JSON line, and its first finding carries the parser's words
    // beside the message in every wording.
    const QJsonObject document = QJsonDocument::fromJson(result.out.split('\n').first()).object();
    const QJsonObject diagnostic = document["findings"].toArray().first().toObject();
    QCOMPARE(diagnostic["messageOriginal"].toString(), original);
    QCOMPARE(diagnostic["message"].toString().startsWith(russian), inRussian);
}

// Every diagnostic of the JSON output is one SARIF result, at the same place with the same
// rule, level and text; the rules it names are described in the run.
void tst_CheckOutputs::sarifAgreesWithJson()
{
    const QStringList arguments{"--schemas", schemas, "ci"};
    // Both formats run over the same documents, so the SARIF results can be walked in the same
    // order as the JSON findings.
    const Result sarif = check(QStringList{"--format", "sarif"} + arguments);
    const Result json = check(QStringList{"--format", "json"} + arguments);
    QCOMPARE(sarif.status, 1);
    QCOMPARE(json.status, 1);

    QJsonParseError parseError;
    const QJsonObject log = QJsonDocument::fromJson(sarif.out, &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
    QCOMPARE(log.value("version").toString(), QStringLiteral("2.1.0"));
    QVERIFY(log.value("$schema").toString().endsWith(QLatin1String("sarif-schema-2.1.0.json")));
    const QJsonArray runs = log.value("runs").toArray();
    QCOMPARE(runs.size(), 1);
    const QJsonObject driver = runs.at(0)["tool"]["driver"].toObject();
    QCOMPARE(driver.value("name").toString(), QStringLiteral("Zorvane"));
    QCOMPARE(driver.value("version").toString(), QStringLiteral(ZORVANE_VERSION));
    const QJsonArray rules = driver.value("rules").toArray();
    const QJsonArray results = runs.at(0)["results"].toArray();

    // index pairs the n-th JSON finding with the n-th SARIF result, so an extra or missing result,
    // or a change of order, fails either here or at the final count.
    int index = 0;
    QSet<QString> seenRules;
    for (const QByteArray& line : json.out.split('\n')) {
        const QJsonObject document = QJsonDocument::fromJson(line).object();
        if (!document.contains("path"))
            continue;
        // SARIF locations are file URIs, so the JSON path is converted the same way before
        // comparing the encoded forms.
        const QByteArray uri = QUrl::fromLocalFile(document["path"].toString()).toEncoded();
        for (const QJsonValue& value : document["findings"].toArray()) {
            const QJsonObject diagnostic = value.toObject();
            QVERIFY(index < results.size());
            const QJsonObject result = results.at(index++).toObject();
            const QString rule = diagnostic["rule"].toString();
            QVERIFY(!rule.isEmpty());
            seenRules.insert(rule);
            QCOMPARE(result["ruleId"].toString(), rule);
            QCOMPARE(rules.at(result["ruleIndex"].toInt())["id"].toString(), rule);
            QVERIFY(!rules.at(result["ruleIndex"].toInt())["shortDescription"]["text"]
                         .toString()
                         .isEmpty());
            // Only a JSON warning maps to a SARIF warning; every other level must appear as error.
            QCOMPARE(result["level"].toString(), diagnostic["level"].toString() == "warning"
                                                     ? QStringLiteral("warning")
                                                     : QStringLiteral("error"));
            QCOMPARE(result["message"]["text"].toString(), diagnostic["message"].toString());
            const QJsonObject location =
                result["locations"].toArray().at(0)["physicalLocation"].toObject();
            QCOMPARE(location["artifactLocation"]["uri"].toString().toUtf8(), uri);
            const int line = diagnostic["line"].toInt();
            QCOMPARE(location.contains("region"), line > 0);
            if (line > 0) {
                QCOMPARE(location["region"]["startLine"].toInt(), line);
                QCOMPARE(location["region"]["startColumn"].toInt(), diagnostic["column"].toInt());
            }
        }
    }
    // Every SARIF result was matched, so SARIF holds nothing that JSON does not.
    QCOMPARE(index, results.size());
    // Exactly the three kinds of finding in ci: the enumeration failure, the broken structure and
    // the missing schema.
    QCOMPARE(seenRules,
             (QSet<QString>{"VALUE_NotIn_Enumeration", "xml-structure", "schema-not-found"}));
    // The control character of the refused value is in the text as it was.
    QVERIFY(QString::fromUtf8(sarif.out).contains(QStringLiteral("\\u0001]]><x>")));
}

void tst_CheckOutputs::outputFile_data()
{
    QTest::addColumn<QString>("format");
    for (const char* format : {"text", "json", "junit", "sarif"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

// --output holds what standard output would have held, and standard output holds nothing.
void tst_CheckOutputs::outputFile()
{
    QFETCH(QString, format);
    const QString target = m_dir.filePath(QStringLiteral("вывод.") + format);
    // The target already holds text, so the comparison below also shows that the run replaces it
    // instead of appending.
    write(QStringLiteral("вывод.") + format, "previous");
    const QStringList arguments{"--format", format, "--schemas", schemas, "ci"};
    const Result printed = check(arguments);
    const Result saved = check(arguments + QStringList{"--output", target});
    QCOMPARE(saved.status, printed.status);
    QCOMPARE(saved.out, QByteArray());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Timing attributes are removed first because the two runs happen at different moments.
    QCOMPARE(withoutTimes(file.readAll()), withoutTimes(printed.out));
    // Only the output itself is left in the folder: no scratch file beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".*вывод*")}, QDir::Files | QDir::Hidden),
             QStringList());

    // Naming a directory as the output cannot be written, which gives status 2 and a Russian
    // message on standard error.
    const Result refused = check(arguments + QStringList{"--output", m_dir.filePath("ci")});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(QStringLiteral("Не удалось записать вывод в файл")),
             qPrintable(refused.err));
}

// A write that fails half-way leaves the file that was there and no piece of the new one.
void tst_CheckOutputs::outputFileOnFullDisk()
{
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // The same document named 300 times gives an output well over the room left.
    QStringList documents;
    // Three hundred findings produce a JUnit report far larger than the few kilobytes left on the
    // small file system.
    for (int i = 0; i < 300; ++i)
        documents.append(m_dir.filePath(QStringLiteral("ci/bad.xml")));
    // The script mounts a 32 KiB tmpfs on the folder, writes "previous" as the old output, fills
    // 24 KiB, runs the program with its output there, then prints the status, the output file and
    // the folder listing.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=32k tmpfs \"$1\" || exit 99\n"
                       "printf previous > \"$1/out.xml\"\n"
                       "head -c 24576 /dev/zero > \"$1/fill\"\n"
                       "disk=$1; program=$2; schemas=$3; shift 3\n"
                       "\"$program\" --check --format junit --schemas \"$schemas\" "
                       "--output \"$disk/out.xml\" \"$@\"\n"
                       "status=$?\n"
                       "echo \"status $status\"; cat \"$disk/out.xml\"; echo; ls -A \"$disk\"\n");
    QProcess process;
    // unshare gives the script a private user and mount namespace, so the mount needs no real root
    // and vanishes with the process.
    process.start(QStringLiteral("unshare"),
                  QStringList{"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                              disk, ZV_PROGRAM, schemas} +
                      documents);
    QVERIFY(process.waitForFinished(60000));
    // 99 is the script's own exit when mount fails; the test treats both 99 and 1 as an
    // environment without the namespace and skips.
    if (process.exitCode() == 99 || process.exitCode() == 1)
        QSKIP("no private mount namespace with a small file system here");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Traced: "status 2", then cat prints "previous" without a newline, echo ends that line, and
    // ls lists only fill and out.xml, so the old file survived and no temporary file is left.
    QVERIFY2(out.endsWith(QStringLiteral("status 2\nprevious\nfill\nout.xml\n")), qPrintable(out));
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .contains(QStringLiteral("Не удалось записать вывод в файл %1/out.xml: на диске "
                                         "не хватает места.")
                              .arg(disk)));
}

// On a terminal the run shows how far it has got, within the terminal's width, and takes the
// line away at the end; on a terminal without cursor control, and in a pipe, nothing of it
// appears, and never on standard output.
void tst_CheckOutputs::progressLineOnTerminalOnly_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<bool>("shown");
    QTest::newRow("wide terminal") << 120 << QByteArray("xterm") << true;
    QTest::newRow("narrow terminal: cut, not wrapped") << 40 << QByteArray("xterm") << true;
    QTest::newRow("terminal without cursor control") << 120 << QByteArray("dumb") << false;
}

void tst_CheckOutputs::progressLineOnTerminalOnly()
{
    QFETCH(int, columns);
    QFETCH(QByteArray, term);
    QFETCH(bool, shown);

    // Enough documents for a run of several tenths of a second: links to one document.
    const QString many = m_dir.filePath(QStringLiteral("many"));
    // The rows share m_dir, so the first row makes the 5000 links and later rows reuse them.
    if (!QDir(many).exists()) {
        QVERIFY(QDir().mkpath(many));
        const QString target = m_dir.filePath(QStringLiteral("ci/good.xml"));
        for (int i = 0; i < 5000; ++i)
            QVERIFY(QFile::link(target, many + QStringLiteral("/%1.xml").arg(i)));
    }
    const QStringList arguments{"--check", "--schemas", schemas, many};

    // Opens a pseudo-terminal master; the program's standard error goes to its slave side, which
    // looks like a real terminal of the chosen width. The master is made non-blocking so drain
    // stops when nothing is waiting.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = ushort(columns);
    // The window size set here is what the program reads as its width; each row sets its own
    // column count.
    QVERIFY(::ioctl(terminal, TIOCSWINSZ, &size) == 0);
    const QString side = QString::fromLocal8Bit(::ptsname(terminal));
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QString::fromLatin1(term));
    process.setProcessEnvironment(environment);
    // Only standard error goes to the terminal; standard output stays a pipe, so the check below
    // proves the progress line never reaches it.
    process.setStandardErrorFile(side);
    process.start(QStringLiteral(ZV_PROGRAM), arguments);
    QByteArray drawn;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
            drawn.append(buffer, int(got));
    };
    // Reading while the child runs keeps the terminal's buffer from filling and stalling the
    // program's writes.
    while (!process.waitForFinished(50))
        drain();
    drain();
    ::close(terminal);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY(!out.contains("Проверено документов:"));
    QVERIFY(!out.contains('\x1b'));
    // The summary still goes to standard output, with the count of all 5000 links.
    QVERIFY(out.contains("Итого: проверено документов 5000"));

    // The terminal translates each newline into carriage return and newline, so the notice ends in
    // \r\n here.
    const QString text = QString::fromUtf8(drawn).remove(
        QStringLiteral("QML debugging is enabled. Only use this in a "
                       "safe environment.\r\n"));
    if (!shown) {
        QCOMPARE(text, QString());
        return;
    }
    // Each update returns to column 0 and clears the line, and the run ends with a bare clear that
    // takes the line away.
    QVERIFY2(text.contains(QStringLiteral("\r\x1b[KПроверено документов: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\r\x1b[K")), qPrintable(text));
    const QStringList lines = text.split(QStringLiteral("\r\x1b[K"), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines) {
        // Strictly shorter than the width, so the cursor never reaches the last column and the
        // line never wraps.
        QVERIFY2(line.size() < columns, qPrintable(line));
        QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
    }
    // At 80 columns or more the last line shows the total with a non-breaking space between digit
    // groups; a narrower one is cut and ends in an ellipsis.
    if (columns >= 80)
        QVERIFY2(lines.last().contains(QStringLiteral(" из 5\u00a0000 · ")), qPrintable(text));
    else
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));

    // Run again with standard error as a pipe, where no progress may appear at all.
    QProcess piped;
    piped.start(QStringLiteral(ZV_PROGRAM), arguments);
    QVERIFY(piped.waitForFinished(60000));
    QCOMPARE(piped.exitCode(), 0);
    // Debug builds announce the Qt Quick debugger; nothing else is said.
    QCOMPARE(QString::fromUtf8(piped.readAllStandardError())
                 .remove(QStringLiteral("QML debugging is enabled. Only use this in a safe "
                                        "environment.\n")),
             QString());
}

// The manual page is valid roff and documents every option, format and exit status that
// --help lists.
void tst_CheckOutputs::manPageHasEveryOption()
{
    QProcess groff;
    // -k runs the page through preconv, -ww turns on all warnings and -z drops the output, so an
    // empty standard error means groff had nothing to warn about.
    groff.start(QStringLiteral("groff"),
                {"-k", "-man", "-Tutf8", "-ww", "-z", QStringLiteral(ZV_MAN_PAGE)});
    QVERIFY(groff.waitForFinished(30000));
    QCOMPARE(groff.exitCode(), 0);
    QCOMPARE(groff.readAllStandardError(), QByteArray());

    QProcess man;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A wide page keeps each term on the line where it starts, so the search below is not broken
    // by wrapping.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    man.setProcessEnvironment(environment);
    man.start(QStringLiteral("man"), {"-l", QStringLiteral(ZV_MAN_PAGE)});
    QVERIFY(man.waitForFinished(30000));
    QCOMPARE(man.exitCode(), 0);
    const QString page = QString::fromUtf8(man.readAllStandardOutput());

    QProcess help;
    help.start(QStringLiteral(ZV_PROGRAM), {"--help"});
    QVERIFY(help.waitForFinished(30000));
    const QString usage = QString::fromUtf8(help.readAllStandardOutput());
    // Terms stand at the start of the two-column lists: options, formats and exit statuses.
    static const QRegularExpression term(QStringLiteral("^  (--[a-z-]+|[a-z]+|[0-9])( |$)"),
                                         QRegularExpression::MultilineOption);
    QStringList terms;
    // Collects each option, format name and exit status that starts a two-space indented line of
    // --help.
    for (auto match = term.globalMatch(usage); match.hasNext();)
        terms.append(match.next().captured(1));
    // Requiring at least 13 terms, including --output and sarif, keeps a change to the --help
    // layout from silently matching almost nothing.
    QVERIFY2(terms.size() >= 13, qPrintable(terms.join(' ')));
    QVERIFY(terms.contains(QStringLiteral("--output")));
    QVERIFY(terms.contains(QStringLiteral("sarif")));
    for (const QString& name : terms) {
        // In the rendered page each term must start a line after seven spaces; \b keeps a term
        // from matching as the prefix of a longer one.
        QVERIFY2(
            QRegularExpression(QStringLiteral("\\n {7}%1\\b").arg(QRegularExpression::escape(name)))
                .match(page)
                .hasMatch(),
            qPrintable(name));
    }
    // The page must also have its files section and name the cache folder.
    QVERIFY(page.contains(QStringLiteral("ФАЙЛЫ")));
    QVERIFY(page.contains(QStringLiteral("~/.cache/zorvane")));
}

// The parts of a split run check every document once between them, and their JUnit and SARIF
// outputs can be merged without two suites or runs of one name.
void tst_CheckOutputs::shardsSplitTheRun()
{
    const QStringList arguments{"--schemas", schemas, "ci", "raw"};
    // Collects the path of each JSON line; lines without a path give an empty string and are left
    // out.
    const auto pathsOf = [](const QByteArray& json) {
        QStringList paths;
        for (const QByteArray& line : json.split('\n')) {
            const QString path = QJsonDocument::fromJson(line)["path"].toString();
            if (!path.isEmpty())
                paths << path;
        }
        return paths;
    };
    const Result whole = check(QStringList{"--format", "json"} + arguments);
    const QStringList all = pathsOf(whole.out);
    QVERIFY(all.size() >= 3);

    QStringList seen;
    QSet<QString> suites;
    QSet<QString> runIds;
    // Each part runs in three formats with the same --shard value, and every part must check at
    // least one document.
    for (const QString& part : QStringList{"1/3", "2/3", "3/3"}) {
        const QStringList sharded = QStringList{"--shard", part} + arguments;
        const QStringList paths = pathsOf(check(QStringList{"--format", "json"} + sharded).out);
        QVERIFY2(!paths.isEmpty(), qPrintable(part));
        seen += paths;
        QXmlStreamReader junit(check(QStringList{"--format", "junit"} + sharded).out);
        while (!junit.atEnd()) {
            if (junit.readNext() == QXmlStreamReader::StartElement &&
                junit.name() == QLatin1String("testsuite"))
                suites.insert(junit.attributes().value(QStringLiteral("name")).toString());
        }
        const QJsonObject sarif =
            QJsonDocument::fromJson(
                check(QStringList{"--format", "sarif"} + sharded).out)["runs"][0]
                .toObject();
        runIds.insert(sarif["automationDetails"]["id"].toString());
    }
    // Both lists are sorted and compared whole, so a document checked by two parts, or by none,
    // makes them differ.
    std::sort(seen.begin(), seen.end());
    QStringList sortedAll = all;
    std::sort(sortedAll.begin(), sortedAll.end());
    QCOMPARE(seen, sortedAll);
    // Three distinct JUnit suite names, so merged reports never hold two suites of one name.
    QCOMPARE(suites.size(), 3);
    QCOMPARE(runIds,
             (QSet<QString>{"zorvane/part-1-3/", "zorvane/part-2-3/", "zorvane/part-3-3/"}));

    // Zero or a too-high part, a zero total, a missing slash and non-numbers are all refused with
    // status 2.
    for (const QString& wrong : QStringList{"0/2", "3/2", "1/0", "2", "a/b"})
        QCOMPARE(check(QStringList{"--shard", wrong} + arguments).status, 2);
}

QTEST_GUILESS_MAIN(tst_CheckOutputs)
#include "tst_CheckOutputs.moc"
