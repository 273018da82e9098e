// The business-rules check beside the schema check: runs the controller over a folder with the
// schemas alone and with the rules of a BREX folder too, each in a process of its own, and
// checks the documents against the rules alone on one thread. Prints times and peak memory.
#include "app/XmlComponent.h"
#include "brex/BrexCheck.h"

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
    // On Linux ru_maxrss is in kibibytes, so this gives MiB. It is the peak of this process alone,
    // so each mode is measured in a fresh process.
    return usage.ru_maxrss / 1024.0;
}

// Processor time of all threads: on a machine shared with other work, steadier than the clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Sums user and system time; for example 1 s 250000 µs plus 0 s 750000 µs gives 2.0 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QStringList documentsOf(const QString& folder)
{
    // Only regular *.xml files directly in the folder, sorted by name, so runs see the same order.
    const QDir docs(folder, QStringLiteral("*.xml"), QDir::Name, QDir::Files);
    QStringList files;
    for (const QFileInfo& entry : docs.entryInfoList())
        files.append(entry.absoluteFilePath());
    return files;
}

// One run of the controller; prints "seconds peak-MiB findings".
int runController(const QStringList& files, const QString& schemas, const QString& rules, int jobs)
{
    XmlComponent component;
    ValidationOptions options;
    options.jobs = jobs;
    component.setValidationOptions(options);
    // An empty folder turns the rules off and passes no folder.
    component.setBusinessRules(!rules.isEmpty(),
                               rules.isEmpty() ? QStringList() : QStringList{rules});
    component.setSchemaDir(QDir(schemas).absolutePath(), SchemaSource::Local);
    int findings = 0;
    QObject::connect(
        &component, &XmlComponent::errorsForFile,
        [&findings](const FileValidationReport& report) { findings += report.ruleViolationCount; });
    QElapsedTimer timer;
    QTextStream out(stdout);
    // Prints the four fields that measure expects, then quits the event loop so exec returns.
    QObject::connect(&component, &XmlComponent::validationComplete, [&] {
        out << timer.nsecsElapsed() / 1e9 << ' ' << cpuSeconds() << ' ' << peakMiB() << ' '
            << findings << '\n';
        out.flush();
        QCoreApplication::quit();
    });
    // reset falls inside the timed span.
    timer.start();
    component.reset();
    component.runValidation(files);
    return QCoreApplication::exec();
}

// The rules alone, document after document on this thread.
int runRulesAlone(const QStringList& files, const QString& rules)
{
    BrexCheck check({rules});
    QElapsedTimer timer;
    timer.start();
    // Unlike the controller runs, startRun gets no list of files here.
    check.startRun();
    int findings = 0;
    for (const QString& file : files) {
        // A fresh report per document, so its ruleViolationCount holds only that document's
        // violations.
        FileValidationReport report(file, QVector<ValidatorError>(), false);
        check.check(file, QString(), report);
        findings += report.ruleViolationCount;
    }
    QTextStream(stdout) << timer.nsecsElapsed() / 1e9 << ' ' << cpuSeconds() << ' ' << peakMiB()
                        << ' ' << findings << '\n';
    return 0;
}

struct Figures
{
    // Times start high so the first run's value always wins std::min; memory starts at 0 for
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
        // The usage text or an empty output from a failed child does not split into four fields,
        // so the bench stops with the child's error output.
        if (fields.size() != 4)
            qFatal("a measured run failed: %s", child.readAllStandardError().constData());
        best.seconds = std::min(best.seconds, fields.at(0).toDouble());
        best.cpu = std::min(best.cpu, fields.at(1).toDouble());
        best.memory = std::max(best.memory, fields.at(2).toDouble());
        // Findings are taken from the last run only.
        best.findings = fields.at(3).trimmed().toInt();
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Removes an option and its value from args; an option without a following value stays and
    // leaves args with the wrong count.
    const auto option = [&args](const char* name, const QString& fallback) {
        const int at = args.indexOf(QLatin1String(name));
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const QString value = args.takeAt(at + 1);
        args.removeAt(at);
        return value;
    };
    const QString mode = option("--mode", QString());
    const int jobs = option("--jobs", QStringLiteral("2")).toInt();
    const int runs = option("--runs", QStringLiteral("3")).toInt();
    // Program path plus three folders makes 4. A missing or non-numeric number becomes 0 through
    // toInt and is refused.
    if (args.size() != 4 || jobs < 1 || runs < 1) {
        QTextStream(stdout) << "usage: zorvane_bench_business_rules [--jobs N] [--runs N] "
                               "DOCUMENT_DIR SCHEMA_DIR BREX_DIR\n"
                               "(bench/corpus/gen_brex.py writes such folders)\n";
        return 2;
    }
    const QStringList files = documentsOf(args.at(1));
    const QString& schemas = args.at(2);
    const QString& rules = args.at(3);
    // With --mode set this process is a child of measure and runs only that mode.
    if (mode == QLatin1String("schemas"))
        return runController(files, schemas, QString(), jobs);
    if (mode == QLatin1String("both"))
        return runController(files, schemas, rules, jobs);
    if (mode == QLatin1String("rules"))
        return runRulesAlone(files, rules);

    const QStringList common{args.at(1), schemas, rules, QStringLiteral("--jobs"),
                             QString::number(jobs)};
    // The schema-only figures are the baseline for the share the rules add.
    const Figures alone = measure(common + QStringList{"--mode", "schemas"}, runs);
    const Figures both = measure(common + QStringList{"--mode", "both"}, runs);
    const Figures rulesOnly = measure(common + QStringList{"--mode", "rules"}, runs);
    QTextStream out(stdout);
    // The added share is (both minus alone) divided by alone; 5 s with rules against 4 s alone
    // prints 0.25. The per-document time uses std::max with 1 so an empty folder does not divide
    // by zero.
    out << files.size() << " documents, " << jobs << " jobs, best of " << runs << " runs\n"
        << "schemas alone:         " << alone.seconds << " s (processor " << alone.cpu
        << " s), peak " << alone.memory << " MiB\n"
        << "schemas and rules:     " << both.seconds << " s (processor " << both.cpu << " s), peak "
        << both.memory << " MiB, " << both.findings << " findings\n"
        << "rules add:             " << (both.seconds - alone.seconds) / alone.seconds
        << " x the schema check's time (processor: " << (both.cpu - alone.cpu) / alone.cpu
        << " x)\n"
        << "rules alone, 1 thread: " << rulesOnly.seconds << " s (processor " << rulesOnly.cpu
        << " s), " << rulesOnly.seconds * 1000 / std::max<qsizetype>(1, files.size())
        << " ms per document, peak " << rulesOnly.memory << " MiB\n";
    return 0;
}
