// Where the time of a schema check goes: each stage of checking a folder of documents timed on
// its own, one thread, in the order a run meets them.
//
//   zorvane_bench_stages DOCUMENT_DIR SCHEMA_DIR
//
// Stages: the schemas loaded (compiled from their files, then read back from the store of
// compiled schemas, as a warm run does); the documents read from disk; the documents scanned
// for well-formedness alone (the parse); each document's whole check with the grammars ready
// (parse, validation and translation of the findings); the parser's messages translated again
// on their own; and the reports written as text and as JSON. Validation is the whole check
// less the parse and the translation.
#include "results/JsonReportWriter.h"
#include "results/TextReportWriter.h"
#include "validation/CheckKind.h"
#include "validation/DiagnosticTranslator.h"
#include "validation/DocumentCheck.h"
#include "validation/GrammarStore.h"
#include "validation/SchemaFolder.h"
#include "validation/SchemaGrammarCache.h"
#include "validation/XmlSchemaValidator.h"
#include "validation/XmlValidationWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

double secondsOf(const std::function<void()>& stage)
{
    QElapsedTimer timer;
    timer.start();
    stage();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        out << "usage: zorvane_bench_stages DOCUMENT_DIR SCHEMA_DIR\n";
        return 2;
    }
    // Sets Xerces up as the program does.
    const XmlValidationWorker worker;

    const QDir docs(args.at(1), QStringLiteral("*.xml"), QDir::Name, QDir::Files);
    QStringList files;
    for (const QFileInfo& entry : docs.entryInfoList())
        files.append(entry.absoluteFilePath());
    SchemaFolder folder;
    folder.setFolder(QDir(args.at(2)).absolutePath(), SchemaSource::Local);
    QStringList schemas;
    for (const QString& file : qAsConst(files)) {
        const QString schema = folder.schemaOfDocument()(file);
        if (!schema.isEmpty() && !schemas.contains(schema))
            schemas.append(schema);
    }

    QTemporaryDir storeDir;
    const auto store = std::make_shared<GrammarStore>(storeDir.path());
    const double compiled = secondsOf([&] {
        auto cache = std::make_shared<SchemaGrammarCache>(store);
        for (const QString& schema : qAsConst(schemas))
            cache->grammarFor(schema);
    });
    DocumentCheck::Context context;
    context.schemas = folder.schemas();
    context.grammars = std::make_shared<SchemaGrammarCache>(store);
    const double storedRead = secondsOf([&] {
        for (const QString& schema : qAsConst(schemas))
            context.grammars->grammarFor(schema);
    });

    qint64 bytes = 0;
    const double read = secondsOf([&] {
        for (const QString& file : qAsConst(files)) {
            QFile document(file);
            if (document.open(QIODevice::ReadOnly))
                bytes += document.readAll().size();
        }
    });
    const double parsed = secondsOf([&] {
        for (const QString& file : qAsConst(files)) {
            XmlSchemaValidator scanner;
            scanner.checkXmlStructure(file);
        }
    });
    QVector<FileValidationReport> reports;
    const double checked = secondsOf([&] {
        for (const QString& file : qAsConst(files))
            reports.append(DocumentCheck::run(file, context).report);
    });
    QStringList messages;
    for (const FileValidationReport& report : qAsConst(reports)) {
        for (const Finding& finding : report.findings)
            messages.append(finding.getOriginalMsg());
    }
    const double translated = secondsOf([&] {
        for (const QString& message : qAsConst(messages))
            DiagnosticTranslator::translate(message);
    });
    qint64 written = 0;
    const ReportConsumer::Sink sink = [&written](const QByteArray& piece) {
        written += piece.size();
    };
    ReportConsumer::Run run;
    run.kinds = {CheckKind::schema()};
    run.folder = docs.absolutePath();
    const double text = secondsOf([&] {
        TextReportWriter writer;
        writer.begin(run, sink);
        for (const FileValidationReport& report : qAsConst(reports))
            writer.document(report);
        writer.finish({}, checked);
    });
    const qint64 textBytes = std::exchange(written, 0);
    const double json = secondsOf([&] {
        JsonReportWriter writer;
        writer.begin(run, sink);
        for (const FileValidationReport& report : qAsConst(reports))
            writer.document(report);
        writer.finish({}, checked);
    });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double validated = checked - parsed - translated;
    const auto row = [&out](const char* stage, double seconds, const QString& what) {
        out << QStringLiteral("| %1 | %2 | %3 |\n")
                   .arg(QString::fromUtf8(stage))
                   .arg(seconds, 0, 'f', 3)
                   .arg(what);
    };
    out << "| Stage | Seconds | What |\n|---|---:|---|\n";
    row("schemas compiled", compiled, QStringLiteral("%1 schemas").arg(schemas.size()));
    row("schemas read from the store", storedRead, QStringLiteral("as a warm run loads them"));
    row("documents read", read,
        QStringLiteral("%1 documents, %2 MB").arg(files.size()).arg(bytes / 1e6, 0, 'f', 1));
    row("parse", parsed, QStringLiteral("well-formedness scan alone"));
    row("validation", validated, QStringLiteral("whole check less parse and translation"));
    row("translation", translated, QStringLiteral("%1 parser messages").arg(messages.size()));
    row("output, text", text, QStringLiteral("%1 bytes").arg(textBytes));
    row("output, JSON", json, QStringLiteral("%1 bytes").arg(written));
    row("whole check per document", checked, QStringLiteral("grammars ready"));
    out << "peak memory (MiB): " << usage.ru_maxrss / 1024.0 << "\n";
    return 0;
}
