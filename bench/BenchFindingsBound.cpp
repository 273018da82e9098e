// A business rule broken by every element of a large document, checked by the program with each
// output format: the findings past the bound per rule are counted, not held, and every output is
// written as it goes. Prints the time and peak memory of each run.
//
//   zorvane_bench_findings_bound [--megabytes N] [--max-findings N]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// The same code names the rule set's module and the rule set that the document refers to in its
// status, which ties the document to these rules.
const char dmCode[] = "<dmCode modelIdentCode=\"ZV\" systemDiffCode=\"A\" systemCode=\"00\" "
                      "subSystemCode=\"0\" subSubSystemCode=\"0\" assyCode=\"00\" "
                      "disassyCode=\"00\" disassyCodeVariant=\"A\" infoCode=\"022\" "
                      "infoCodeVariant=\"A\" itemLocationCode=\"D\"/>";

// Builds a whole data module: the declaration with its schema location, the identity made from
// dmCode, the given status, then the content. The rule set passes an empty status.
QByteArray module(const QByteArray& status, const QByteArray& content, const char* schema)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:noNamespaceSchemaLocation=\"") +
           schema + "\">\n<identAndStatusSection><dmAddress><dmIdent>" + dmCode +
           "</dmIdent></dmAddress>\n<dmStatus>" + status +
           "</dmStatus></identAndStatusSection>\n<content>\n" + content +
           "</content>\n</dmodule>\n";
}

// Fails when the file cannot be opened or is written short; the callers here do not check the
// result.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// status stays -1 when the child did not end through exit, for example when a signal ended it.
struct Figures
{
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// Runs the program in a process of its own; its peak memory is that process's alone.
Figures run(const QString& program, const QStringList& arguments)
{
    // The byte arrays must outlive execv, because argv holds raw pointers into them. The program
    // path goes first, as argv[0].
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // execv needs the list to end with a null pointer.
    argv.push_back(nullptr);
    QElapsedTimer clock;
    // The clock starts before fork, so the time includes starting the child process.
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // execv takes the path as given and does not search PATH. If it fails, the child leaves
        // with 127 through _exit, so the forked copy runs no destructors or exit handlers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 blocks until the child ends and fills its own usage, so ru_maxrss here is that
    // process's peak in kilobytes.
    wait4(pid, &status, 0, &usage);
    return {clock.elapsed() / 1000.0, usage.ru_maxrss / 1024.0,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Returns the word after the flag, so "--megabytes 120" gives "120". A missing flag, or a flag
    // given as the last word, gives the fallback.
    const auto option = [&args](const char* name, const QString& fallback) {
        const int at = args.indexOf(QLatin1String(name));
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        return args.at(at + 1);
    };
    // Text that is not a number gives 0, and the document is then written with no paragraphs at
    // all.
    const int megabytes = option("--megabytes", QStringLiteral("60")).toInt();
    const QString bound = option("--max-findings", QStringLiteral("1000"));
    // ZV_PROGRAM must be a path that execv can run directly.
    const QString program = QStringLiteral(ZV_PROGRAM);

    QTemporaryDir dir;
    // Setting ZV_BENCH_KEEP to any non-empty value keeps the scratch folder and its files after
    // the run.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("ZV_BENCH_KEEP"));
    QDir().mkpath(dir.filePath(QStringLiteral("schemas")));
    QDir().mkpath(dir.filePath(QStringLiteral("rules")));
    QDir().mkpath(dir.filePath(QStringLiteral("docs")));
    // dmodule accepts any children and attributes and skips checking them, so the schema check
    // passes and the findings come from the rule alone.
    write(dir.filePath(QStringLiteral("schemas/descript.xsd")),
          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"dmodule\">"
          "<xs:complexType><xs:sequence><xs:any processContents=\"skip\" minOccurs=\"0\" "
          "maxOccurs=\"unbounded\"/></xs:sequence><xs:anyAttribute processContents=\"skip\"/>"
          "</xs:complexType></xs:element></xs:schema>\n");
    // The rule set forbids every //para through allowedObjectFlag 0, so each paragraph of the
    // document breaks it once.
    write(dir.filePath(QStringLiteral("rules/DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML")),
          module(QByteArray(),
                 "<brex><contextRules><structureObjectRuleGroup><structureObjectRule>"
                 "<objectPath allowedObjectFlag=\"0\">//para</objectPath>"
                 "<objectUse>Абзацы в этом проекте не допускаются</objectUse>"
                 "</structureObjectRule></structureObjectRuleGroup></contextRules></brex>\n",
                 "brex.xsd"));
    // Paragraphs of a real module's length, each breaking the rule.
    const QByteArray para = "<para>Проверить затяжку болтов крепления кронштейна к раме, "
                            "момент затяжки по таблице 3.</para>\n";
    QByteArray content;
    // The product is taken in qsizetype so large sizes do not overflow int: 60 gives 62,914,560
    // bytes. One extra paragraph is reserved because the loop can overshoot by one.
    const qsizetype wanted = qsizetype(megabytes) * 1024 * 1024;
    content.reserve(wanted + para.size());
    int paragraphs = 0;
    // Stops at the first paragraph that brings the size to at least wanted.
    while (content.size() < wanted) {
        content += para;
        ++paragraphs;
    }
    const QByteArray status =
        QByteArray("<brexDmRef><dmRef><dmRefIdent>") + dmCode + "</dmRefIdent></dmRef></brexDmRef>";
    // The document is a module of its own code, not the rule set's.
    write(dir.filePath(QStringLiteral("docs/large.xml")),
          module(status, content, "descript.xsd")
              .replace(
                  "<dmIdent><dmCode modelIdentCode=\"ZV\" systemDiffCode=\"A\" systemCode=\"00\"",
                  "<dmIdent><dmCode modelIdentCode=\"ZV\" systemDiffCode=\"A\" systemCode=\"21\""));
    // Frees the buffer before the runs start; module has already made its own copy for writing.
    content.clear();
    content.squeeze();

    QTextStream out(stdout);
    out << megabytes << " MB document, " << paragraphs << " elements breaking one rule, "
        << "--max-findings " << bound << "\n";
    out.flush();
    const QStringList common{"--check",        "--no-cache",
                             "--schemas",      dir.filePath(QStringLiteral("schemas")),
                             "--brex-dir",     dir.filePath(QStringLiteral("rules")),
                             "--max-findings", bound,
                             "--jobs",         QStringLiteral("1")};
    const QString docs = dir.filePath(QStringLiteral("docs"));
    const QString output = dir.filePath(QStringLiteral("output"));
    // Every format writes to the same output path, and its size is read straight after each run.
    for (const char* format : {"text", "json", "junit", "sarif"}) {
        const Figures figures = run(program, common + QStringList{"--format", QLatin1String(format),
                                                                  "--output", output, docs});
        // Pads the format name to six characters, so "json" becomes "json  " and the columns line
        // up.
        out << QString::fromLatin1(format).leftJustified(6) << figures.seconds << " s, peak "
            << figures.peakMiB << " MiB, exit " << figures.status << ", output "
            << QFileInfo(output).size() / 1024 << " KiB\n";
        out.flush();
    }
    const QString workbook = dir.filePath(QStringLiteral("report.xlsx"));
    // The workbook run sends the JSON output to /dev/null, so its time and peak memory are mostly
    // the workbook's.
    const Figures figures =
        run(program, common + QStringList{"--format", "json", "--output", "/dev/null", "--report",
                                          workbook, docs});
    out << "xlsx  " << figures.seconds << " s, peak " << figures.peakMiB << " MiB, exit "
        << figures.status << ", workbook " << QFileInfo(workbook).size() / 1024 << " KiB\n";
    // The children's exit codes are only printed; this program exits with 0 whatever they were.
    return 0;
}
