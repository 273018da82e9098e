// Writes the workbook of a large run as its reports come and prints how long it took and the
// peak memory of the process.
#include "results/ExcelReportWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// ru_maxrss is the highest resident size the process has reached so far, in kilobytes on Linux, so
// dividing by 1024 gives MiB. Because it never goes down, a later reading minus an earlier one
// bounds what was added in between.
double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // With no arguments the run is 10000 documents of 10 diagnostics each. toInt gives 0 for text
    // that is not a number, so a bad first argument falls into the usage message. Zero diagnostics
    // passes and gives documents with no findings.
    const int documents = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int diagnosticsPerDocument = args.size() > 2 ? args.at(2).toInt() : 10;
    if (documents <= 0 || diagnosticsPerDocument < 0) {
        out << "usage: zorvane_bench_excel_report [DOCUMENTS [DIAGNOSTICS_PER_DOCUMENT]]\n";
        return 2;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    ExcelReportWriter writer(path);
    writer.setSchemaSet(SchemaSource::Bundled, QStringLiteral("/data/schemas"));
    ReportConsumer::Run run;
    run.kinds = {CheckKind::schema()};
    run.folder = QStringLiteral("/data/documents");
    // Taken before the writer starts, so that the two peaks printed at the end can be compared.
    const double memoryBefore = peakMemoryMiB();
    QElapsedTimer timer;
    timer.start();
    // As a run hands them on: one report at a time, none kept.
    writer.begin(run, ReportConsumer::Sink());
    for (int i = 0; i < documents; ++i) {
        // The index is padded to six digits, so document 42 becomes
        // DMC-ZV-A-000042-00-00-00A-040A-D.xml.
        const QString file = QStringLiteral("/data/documents/DMC-ZV-A-%1-00-00-00A-040A-D.xml")
                                 .arg(i, 6, 10, QLatin1Char('0'));
        QVector<Finding> errors;
        errors.reserve(diagnosticsPerDocument);
        for (int j = 0; j < diagnosticsPerDocument; ++j) {
            // Each message carries its own j and i, so no two messages in the run have the same
            // text.
            errors.append(Finding(
                file, QStringLiteral("cvc-complex-type.2.4.a: Invalid content was found starting "
                                     "with element 'para%1'. One of '{title, figure}' is "
                                     "expected at position %2.")
                          .arg(j)
                          .arg(i)));
        }
        writer.document(FileValidationReport(file, errors, false,
                                             QStringLiteral("/data/schemas/descript.xsd")));
    }
    // The timer is read only after finish, so the measured time covers begin, every document and
    // the final save.
    writer.finish({}, 0);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A failed save is reported only after timing, and exits with 1 instead of printing the
    // figures.
    if (!writer.written()) {
        out << "save failed: " << writer.errorString() << "\n";
        return 1;
    }
    out << "documents: " << documents << "\n"
        << "diagnostics per document: " << diagnosticsPerDocument << "\n"
        << "write seconds: " << seconds << "\n"
        << "workbook size (MiB): " << QFileInfo(path).size() / (1024.0 * 1024.0) << "\n"
        << "peak memory before the workbook (MiB): " << memoryBefore << "\n"
        << "peak memory (MiB): " << peakMemoryMiB() << "\n";
    return 0;
}
