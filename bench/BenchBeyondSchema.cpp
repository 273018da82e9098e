// The checks beyond the schema beside the schema check: runs the controller over a folder with
// the schemas alone, with the rules of a BREX folder too, with the references too, and with
// both, each in a process of its own, and runs the rules and the references alone on one thread.
// Prints times and peak memory.
#include "app/XmlComponent.h"
#include "brex/BrexCheck.h"
#include "refs/ReferenceCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>

namespace {

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kibibytes, so dividing by 1024 gives MiB. It is the peak of this
    // process alone, which is why each measured mode runs in a process of its own.
    return usage.ru_maxrss / 1024.0;
}

// Processor time of all threads: on a machine shared with other work, steadier than the clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Sums user and system time of the whole process; for example 2 s 600000 µs user plus 0 s
    // 500000 µs system gives 3.1 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QStringList documentsOf(const QString& folder)
{
    // Only regular files matching *.xml directly in the folder, sorted by name, so every run
    // checks them in the same order.
    const QDir docs(folder, QStringLiteral("*.xml"), QDir::Name, QDir::Files);
    QStringList files;
    for (const QFileInfo& entry : docs.entryInfoList())
        files.append(entry.absoluteFilePath());
    return files;
}

int findingsOf(const FileValidationReport& report)
{
    // Counts only the findings of the rules and the references checks, so schema errors do not
    // enter the total.
    return report.errorCount(BrexCheck::kind().id) + report.errorCount(ReferenceCheck::kind().id);
}

// One run of the controller, with the rules and the references of the folders given (none when
// empty); prints "seconds processor-seconds peak-MiB findings".
int runController(const QStringList& files, const QString& schemas, const QString& rules,
                  const QString& library, int jobs)
{
    XmlComponent component;
    ValidationOptions options;
    options.jobs = jobs;
    component.setValidationOptions(options);
    // An empty folder turns the check off and passes no folder to it.
    component.setCheck(BrexCheck::kind().id, !rules.isEmpty(),
                       rules.isEmpty() ? QStringList() : QStringList{rules});
    component.setCheck(ReferenceCheck::kind().id, !library.isEmpty(),
                       library.isEmpty() ? QStringList() : QStringList{library});
    component.setSchemaDir(QDir(schemas).absolutePath(), SchemaSource::Local);
    int findings = 0;
    QObject::connect(
        &component, &XmlComponent::errorsForFile,
        [&findings](const FileValidationReport& report) { findings += findingsOf(report); });
    QElapsedTimer timer;
    QTextStream out(stdout);
    // Prints the single four-field line that measure parses, then ends the event loop, which makes
    // exec return.
    QObject::connect(&component, &XmlComponent::validationComplete, [&] {
        out << timer.nsecsElapsed() / 1e9 << ' ' << cpuSeconds() << ' ' << peakMiB() << ' '
            << findings << '\n';
        out.flush();
        QCoreApplication::quit();
    });
    // The clock starts before reset, so reset is counted in the seconds.
    timer.start();
    component.reset();
    component.runValidation(files);
    return QCoreApplication::exec();
}

// One check alone, document after document on this thread.
int runAlone(const QStringList& files, LibxmlCheck& check)
{
    QElapsedTimer timer;
    timer.start();
    check.startRun(files);
    int findings = 0;
    for (const QString& file : files) {
        // A fresh empty report for each document, so findingsOf counts only that document's
        // findings.
        FileValidationReport report(file, QVector<Finding>(), false);
        check.check(file, QString(), report);
        findings += findingsOf(report);
    }
    // The same four fields as runController prints, so measure reads both modes alike.
    QTextStream(stdout) << timer.nsecsElapsed() / 1e9 << ' ' << cpuSeconds() << ' ' << peakMiB()
                        << ' ' << findings << '\n';
    return 0;
}

struct Figures
{
    // Times start high so that the first run's value always wins std::min; memory starts at 0 for
    // std::max.
    double seconds = 1e9;
    double cpu = 1e9;
    double memory = 0;
    int findings = 0;
};

// The best time of a few runs in fresh processes, with the largest peak seen.
Figures measure(const QStringList& arguments, int runs)
{
    Figures best;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        const QStringList fields =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        // Any output other than four space-separated fields, such as the usage text or nothing
        // from a crashed child, stops the whole bench with the child's error output.
        if (fields.size() != 4)
            qFatal("a measured run failed: %s", child.readAllStandardError().constData());
        best.seconds = std::min(best.seconds, fields.at(0).toDouble());
        best.cpu = std::min(best.cpu, fields.at(1).toDouble());
        best.memory = std::max(best.memory, fields.at(2).toDouble());
        // Findings come from the last run rather than being combined, since every run checks the
        // same documents.
        best.findings = fields.at(3).trimmed().toInt();
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Removes a named option and its value from args, so only the positional arguments remain. An
    // option given last without a value stays in args and its fallback is used, which then fails
    // the count check below.
    const auto option = [&args](const char* name, const QString& fallback) {
        const int at = args.indexOf(QLatin1String(name));
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const QString value = args.takeAt(at + 1);
        args.removeAt(at);
        return value;
    };
    const QString mode = option("--mode", QString());
    const QString library = option("--refs-dir", QString());
    const int jobs = option("--jobs", QStringLiteral("2")).toInt();
    const int runs = option("--runs", QStringLiteral("3")).toInt();
    // args still holds the program path plus three folders, hence 4. A missing or non-numeric
    // --jobs or --runs value turns into 0 through toInt and is refused here.
    if (args.size() != 4 || library.isEmpty() || jobs < 1 || runs < 1) {
        QTextStream(stdout) << "usage: zorvane_bench_beyond_schema [--jobs N] [--runs N] "
                               "--refs-dir LIBRARY_DIR DOCUMENT_DIR SCHEMA_DIR BREX_DIR\n"
                               "(bench/corpus/gen_brex.py and gen_refs.py write such folders)\n";
        return 2;
    }
    const QStringList files = documentsOf(args.at(1));
    const QString& schemas = args.at(2);
    const QString& rules = args.at(3);
    // Any --mode value means this process is a child started by measure; it runs one mode and
    // returns.
    if (mode == QLatin1String("schemas"))
        return runController(files, schemas, QString(), QString(), jobs);
    if (mode == QLatin1String("rules"))
        return runController(files, schemas, rules, QString(), jobs);
    if (mode == QLatin1String("refs"))
        return runController(files, schemas, QString(), library, jobs);
    if (mode == QLatin1String("both"))
        return runController(files, schemas, rules, library, jobs);
    if (mode == QLatin1String("rules-alone")) {
        BrexCheck check({rules});
        return runAlone(files, check);
    }
    if (mode == QLatin1String("refs-alone")) {
        ReferenceCheck check({library});
        return runAlone(files, check);
    }

    // Arguments every child gets; measure appends --mode with the mode name.
    const QStringList common{args.at(1),
                             schemas,
                             rules,
                             QStringLiteral("--jobs"),
                             QString::number(jobs),
                             QStringLiteral("--refs-dir"),
                             library};
    // The schema-only run is the baseline that the ratios below divide by.
    const Figures alone = measure(common + QStringList{"--mode", "schemas"}, runs);
    QTextStream out(stdout);
    out << files.size() << " documents, " << jobs << " jobs, best of " << runs << " runs\n"
        << "schemas alone:              " << alone.seconds << " s (processor " << alone.cpu
        << " s), peak " << alone.memory << " MiB\n";
    // Each ratio divides by the baseline; for example 6 s against a 4 s baseline prints 1.5.
    const auto beside = [&](const char* what, const char* mode) {
        const Figures with = measure(common + QStringList{"--mode", mode}, runs);
        out << what << with.seconds << " s (processor " << with.cpu << " s), peak " << with.memory
            << " MiB, " << with.findings << " findings; " << with.seconds / alone.seconds
            << " x the schema check's time (processor " << with.cpu / alone.cpu << " x)\n";
        out.flush();
    };
    beside("schemas and rules:          ", "rules");
    beside("schemas and references:     ", "refs");
    beside("schemas, rules, references: ", "both");
    const auto single = [&](const char* what, const char* mode) {
        const Figures with = measure(common + QStringList{"--mode", mode}, runs);
        out << what << with.seconds << " s (processor " << with.cpu << " s), "
            << with.seconds * 1000 / std::max<qsizetype>(1, files.size())
            << " ms per document, peak " << with.memory << " MiB, " << with.findings
            << " findings\n";
        out.flush();
    };
    single("rules alone, 1 thread:      ", "rules-alone");
    single("references alone, 1 thread: ", "refs-alone");
    return 0;
}
