// Runs the validation controller over every document of a folder and prints the throughput
// and the peak memory of the process.
#include "app/XmlComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    // --per-document: the schema loaded again for every document, for comparison with sharing;
    // --store DIR: compiled schemas kept in DIR between runs; --jobs N.
    ValidationOptions options;
    options.shareGrammars = args.removeAll(QStringLiteral("--per-document")) == 0;
    const int store = args.indexOf(QStringLiteral("--store"));
    if (store > 0 && store + 1 < args.size()) {
        options.grammarStoreDir = args.takeAt(store + 1);
        args.removeAt(store);
    }
    const int jobs = args.indexOf(QStringLiteral("--jobs"));
    if (jobs > 0 && jobs + 1 < args.size()) {
        options.jobs = args.takeAt(jobs + 1).toInt();
        args.removeAt(jobs);
    }
    if (args.size() != 3 || options.jobs < 1) {
        out << "usage: zorvane_bench_validation [--per-document] [--store DIR] [--jobs N] "
               "DOCUMENT_DIR SCHEMA_DIR\n";
        return 2;
    }
    const QDir docs(args.at(1), QStringLiteral("*.xml"), QDir::Name, QDir::Files);
    QStringList files;
    for (const QFileInfo& entry : docs.entryInfoList())
        files.append(entry.absoluteFilePath());

    XmlComponent component;
    component.setValidationOptions(options);
    component.setSchemaDir(QDir(args.at(2)).absolutePath(), SchemaSource::Local);
    int reports = 0;
    QObject::connect(&component, &XmlComponent::errorsForFile, [&reports] { ++reports; });
    QElapsedTimer timer;
    QObject::connect(&component, &XmlComponent::validationComplete, [&] {
        const double seconds = timer.nsecsElapsed() / 1e9;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        out << "documents: " << reports << "\n"
            << "seconds: " << seconds << "\n"
            << "documents per second: " << (seconds > 0 ? reports / seconds : 0) << "\n"
            << "peak memory (MiB): " << usage.ru_maxrss / 1024.0 << "\n";
        out.flush();
        QCoreApplication::quit();
    });
    timer.start();
    component.reset();
    component.runValidation(files);
    return app.exec();
}
