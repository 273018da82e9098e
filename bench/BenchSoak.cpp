// The long and hostile runs that do not fit a test, with the figures they produce:
// - soak: thousands of documents (conforming, not conforming, not well-formed, with a remote
//   DTD, now and then a named pipe) through the controller, twice, and through the command
//   line: resident memory after the first hundred documents and after the run, open file
//   descriptors before and after;
// - deep nesting (200,000 levels), a quadratic entity expansion and a very large document
//   through the command line: seconds, peak memory and the summary line.
//
//   zorvane_bench_soak [--documents N] [--big-mb M]
//
// --big-mb 0 leaves out the large document.
#include "app/XmlComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The schema requires a title followed by any number of para elements, and a kind attribute whose
// only allowed value is "descript". Any other kind is therefore a validation error.
const QByteArray schema =
    "<?xml version=\"1.0\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"dmodule\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"title\" type=\"xs:string\"/>\n"
    "    <xs:element name=\"para\" type=\"xs:string\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n"
    "  </xs:sequence>\n"
    "  <xs:attribute name=\"kind\" use=\"required\"><xs:simpleType>\n"
    "    <xs:restriction base=\"xs:token\"><xs:enumeration value=\"descript\"/>\n"
    "    </xs:restriction></xs:simpleType></xs:attribute>\n"
    "  </xs:complexType></xs:element>\n"
    "</xs:schema>\n";

// The prolog goes between the XML declaration and the root element. The body follows the title
// inside dmodule.
QByteArray module(const QByteArray& kind, const QByteArray& body, const QByteArray& prolog = {})
{
    return "<?xml version=\"1.0\"?>\n" + prolog +
           "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"soak.xsd\" kind=\"" +
           kind + "\"><title>Т</title>" + body + "</dmodule>\n";
}

// True only if the file opens and every byte is written. When opening fails, nothing is written.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the file line by line until readLine returns nothing. mid(6) skips "VmRSS:", and the value
// in kB divided by 1024 gives MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

int openDescriptors()
{
    // QDir::System is needed so that descriptors whose links do not name a file on disk, such as
    // pipes and sockets, are counted as well.
    return QDir(QStringLiteral("/proc/self/fd"))
               .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
               .size() -
           1; // the listing's own
}

// The six-digit zero padding makes name order equal creation order, as in doc000042.xml. When i %
// 100 is 99 the entry becomes a named pipe; otherwise i % 4 chooses the kind of document. For
// example, 98 gives an unclosed tag and 99 gives a pipe. Any file that cannot be made aborts the
// bench.
QStringList soakDocuments(const QString& dir, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/doc%2.xml").arg(dir).arg(i, 6, 10, QChar('0'));
        bool made = true;
        switch (i % 100 == 99 ? 4 : i % 4) {
        case 0:
            made = write(path, module("descript", "<para>п</para>"));
            break;
        case 1:
            made = write(path, module("draft", "<para>п</para>"));
            break;
        case 2:
            // "</para" lacks its closing ">", so the document is not well-formed.
            made = write(path, module("descript", "<para>п</para"));
            break;
        case 3:
            made =
                write(path, module("descript", "",
                                   "<!DOCTYPE dmodule SYSTEM \"http://127.0.0.1:9/soak.dtd\">\n"));
            break;
        default:
            // With no writer, a reader that opens this pipe without O_NONBLOCK blocks until a
            // writer appears.
            made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        }
        if (!made)
            qFatal("cannot write %s", qPrintable(path));
        files.append(path);
    }
    return files;
}

struct ChildRun
{
    double seconds = 0;
    double peakMiB = 0;
    // status stays -1 unless the child exited normally.
    int status = -1;
    QString lastLine;
};

// The real program as a child of its own, so that its peak memory is its own.
ChildRun runProgram(const QStringList& arguments, const QString& outputFile)
{
    // argv points into storage's buffers, which must outlive execv. Both are built before the
    // fork, and the array ends with the null pointer that execv requires.
    QVector<QByteArray> storage;
    storage.append(
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/zorvane")));
    for (const QString& argument : arguments)
        storage.append(QFile::encodeName(argument));
    QVector<char*> argv;
    for (QByteArray& argument : storage)
        argv.append(argument.data());
    argv.append(nullptr);
    const QByteArray output = QFile::encodeName(outputFile);

    ChildRun run;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        // Each run truncates the output file. stderr goes to /dev/null. If execv fails, _exit(127)
        // ends the child without running the parent's exit handlers, and the run then reports
        // status 127.
        const int fd = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDERR_FILENO);
        ::execv(argv.at(0), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile out(outputFile);
    if (out.open(QIODevice::ReadOnly)) {
        // Despite its name, lastLine holds the first line of output. The second line, cut to 160
        // characters, is appended only when the output has at least three lines: "A\nB\nC" gives
        // "A | B", while "A\nB" gives "A".
        const QList<QByteArray> lines = out.readAll().trimmed().split('\n');
        run.lastLine =
            QString::fromUtf8(lines.value(0)) +
            (lines.size() > 2 ? QStringLiteral(" | ") + QString::fromUtf8(lines.value(1)).left(160)
                              : QString());
    }
    return run;
}

void print(QTextStream& out, const QString& name, const ChildRun& run)
{
    out << name << ": " << run.seconds << " s, peak " << run.peakMiB << " MiB, exit " << run.status
        << "\n  " << run.lastLine << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    int count = 10000;
    int bigMiB = 200;
    // Arguments are read in pairs from index 1. An unknown name is skipped together with the value
    // after it, and a value that is not a number reads as 0. Fewer than 100 documents is rejected,
    // since the reading after the hundredth report needs at least that many.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--documents"))
            count = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--big-mb"))
            bigMiB = args.at(i + 1).toInt();
    }
    if (count < 100) {
        out << "usage: zorvane_bench_soak [--documents N (at least 100)] [--big-mb M]\n";
        return 2;
    }

    QTemporaryDir scratch;
    const QString schemas = scratch.filePath(QStringLiteral("schemas"));
    const QString docs = scratch.filePath(QStringLiteral("docs"));
    const QString first = scratch.filePath(QStringLiteral("first"));
    for (const QString& dir : {schemas, docs, first})
        QDir().mkpath(dir);
    write(schemas + QStringLiteral("/soak.xsd"), schema);
    const QStringList files = soakDocuments(docs, count);
    // The same index sequence produces the same first hundred files in a folder of their own, for
    // the comparison run of the command line.
    soakDocuments(first, 100);
    const QString output = scratch.filePath(QStringLiteral("out.txt"));

    // The controller, as the window uses it: two runs over the same documents.
    {
        XmlComponent component(schemas);
        int reports = 0;
        double afterHundred = 0;
        // Counts reports per round and reads resident memory at the hundredth.
        QObject::connect(&component, &XmlComponent::errorsForFile, [&] {
            if (++reports == 100)
                afterHundred = residentMiB();
        });
        const int descriptorsBefore = openDescriptors();
        QElapsedTimer timer;
        double afterRun[2] = {};
        double afterFirstHundred[2] = {};
        int descriptorsAfter[2] = {};
        for (int round = 0; round < 2; ++round) {
            double& after = afterRun[round];
            reports = 0;
            // The spy exists before the run starts, so the completion signal is caught. wait()
            // runs the event loop for up to an hour, and a timeout aborts the bench.
            QSignalSpy complete(&component, &XmlComponent::validationComplete);
            timer.start();
            component.reset();
            component.runValidation(files);
            if (!complete.wait(3600 * 1000))
                qFatal("the run did not complete");
            after = residentMiB();
            afterFirstHundred[round] = afterHundred;
            descriptorsAfter[round] = openDescriptors();
            out << "controller run: " << reports << " documents in " << timer.nsecsElapsed() / 1e9
                << " s; resident memory after the first 100: " << afterHundred
                << " MiB, after the run: " << after << " MiB\n";
            out.flush();
        }
        // The controller keeps the reports of the last run for the workbook: the first run
        // grows by them, the second replaces them.
        out << "controller: memory growth from the first hundred to the end of the first run "
            << afterRun[0] - afterFirstHundred[0] << " MiB (the kept reports), of the second run "
            << afterRun[1] - afterFirstHundred[1] << " MiB; after the second run against the first "
            << afterRun[1] - afterRun[0] << " MiB; open descriptors before the first run "
            << descriptorsBefore << ", after it " << descriptorsAfter[0] << ", after the second "
            << descriptorsAfter[1] << "\n";
    }

    // The command line: the same run, and a run of the first hundred for comparison.
    print(out, QStringLiteral("command line, 100 documents"),
          runProgram({"--check", "--schemas", schemas, first}, output));
    print(out, QStringLiteral("command line, %1 documents").arg(count),
          runProgram({"--check", "--schemas", schemas, docs}, output));

    const QString hostile = scratch.filePath(QStringLiteral("hostile"));
    QDir().mkpath(hostile);
    // The b elements nest 200,000 deep after the title: 3 bytes to open and 4 to close each, 1.4
    // MB of tags.
    write(hostile + QStringLiteral("/deep.xml"),
          module("descript",
                 QByteArray("<b>").repeated(200000) + QByteArray("</b>").repeated(200000)));
    print(out, QStringLiteral("200,000 nested elements"),
          runProgram({"--check", "--schemas", schemas, hostile + "/deep.xml"}, output));
    // The file is about 0.3 MB (the 100 KiB entity plus 40,000 references of 5 bytes), but full
    // expansion would reach 102,400 × 40,000 = 4,096,000,000 bytes, about 3.8 GiB.
    write(hostile + QStringLiteral("/entities.xml"),
          module("descript", "<para>" + QByteArray("&big;").repeated(40000) + "</para>",
                 "<!DOCTYPE dmodule [<!ENTITY big \"" + QByteArray(100 * 1024, 'x') + "\">]>\n"));
    print(out, QStringLiteral("100 KB entity referenced 40,000 times"),
          runProgram({"--check", "--schemas", schemas, hostile + "/entities.xml"}, output));

    if (bigMiB > 0) {
        const QString big = hostile + QStringLiteral("/big.xml");
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(big));
        const QByteArray para =
            "<para>Система обеспечивает работу изделия в заданных условиях.</para>\n";
        // The module's head contains no '@', so the first '@' is the body's placeholder. The head
        // and tail are written around paragraphs streamed to the file, so the whole document never
        // sits in memory. The last paragraph can overshoot the target size by less than one
        // paragraph.
        const QByteArray whole = module("descript", "\n@");
        const int at = whole.indexOf('@');
        file.write(whole.left(at));
        for (qint64 written = 0; written < qint64(bigMiB) << 20; written += para.size())
            file.write(para);
        file.write(whole.mid(at + 1));
        file.close();
        // The shift rounds the size down to whole MiB.
        print(out, QStringLiteral("document of %1 MiB").arg(QFileInfo(big).size() >> 20),
              runProgram({"--check", "--schemas", schemas, big}, output));
    }
    return 0;
}
