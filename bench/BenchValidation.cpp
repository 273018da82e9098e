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
    // --per-document: one job, the schema loaded again for every document.
    const bool perDocument = args.removeAll(QStringLiteral("--per-document")) > 0;
    if (args.size() != 3) {
        out << "usage: zorvane_bench_validation [--per-document] DOCUMENT_DIR SCHEMA_DIR\n";
        return 2;
    }
    const QDir docs(args.at(1), QStringLiteral("*.xml"), QDir::Name, QDir::Files);
    QStringList files;
    for (const QFileInfo& entry : docs.entryInfoList())
        files.append(entry.absoluteFilePath());

    XmlComponent component(QDir(args.at(2)).absolutePath());
    if (perDocument)
        component.setValidationOptions(1, false);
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
