#pragma once

#include "brex/BrexOptions.h"
#include "results/DiagnosticText.h"
#include "results/ReportConsumer.h"
#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"
#include "validation/SchemaSource.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <functional>
#include <memory>

class ProgressLine;
class ExcelReportWriter;
class OutputDestination;
class XmlComponent;

// The batch mode: checks documents named on the command line with the same controller and
// worker the window uses, and prints the results in a form editors and CI systems parse.
class CheckCommand : public QObject
{
    Q_OBJECT

public:
    enum ExitStatus { AllConform = 0, SomeDoNotConform = 1, UsageError = 2 };
    // A day: a longer limit is no limit a person waits for.
    static constexpr int maxTimeLimitSeconds = 24 * 60 * 60;

    // defaultSchemaDir is the bundled folder, used when --schemas is not given.
    CheckCommand(QString defaultSchemaDir, QTextStream& out, QTextStream& err,
                 QObject* parent = nullptr);
    ~CheckCommand() override;

    // Parses the arguments after "--check" and starts the run. Returns false, having printed
    // why, when there is nothing to run; exitStatus() then tells the status.
    bool start(const QStringList& arguments);
    int exitStatus() const { return m_exitStatus; }

    // Shows how far the run has got on err while it goes: for a terminal only.
    void setProgressShown(bool shown) { m_progressShown = shown; }

    // Flushes out; false, with the cause said on err, when the text did not reach its reader.
    static bool outputWritten(QTextStream& out, QTextStream& err);

signals:
    void finished(int exitStatus);

private:
    bool fail(const QString& message);
    // Whether an output path is a device, pipe or socket, written to rather than replaced.
    static bool writesInPlace(const QString& path);
    // Whether a path is on a file system of the kernel's (/proc, /sys), never to be written.
    static bool isSystemFile(const QString& path);
    // Refuses an output or report that is one of the files the run reads.
    bool refuseOverwritingInputs();
    // One option of the command line: its name, what its value is (empty for a switch), and
    // what it does with the value: false, having said why, when it refuses it.
    struct Option
    {
        QString name;
        QString valueWanted;
        std::function<bool(const QString& value)> apply;
    };
    // Every option, those of the checks beyond the schema made from their registry.
    QVector<Option> options();
    // --checks: the checks named in a comma-separated list, and no others.
    bool chooseChecks(const QString& list);
    bool parseArguments(const QStringList& arguments);
    QStringList collectDocuments(const QStringList& paths);
    QStringList shardOf(QStringList documents) const;
    void onReport(const FileValidationReport& report);
    void onComplete(const QVector<Finding>& runFindings);
    // Readies the output's writer and its destination: each report is written as it comes.
    void beginOutput();
    // Where --report writes: the name given, with ".xlsx" when it has no suffix.
    QString workbookPath() const;
    // Puts the workbook at its path, once the run has told it everything.
    bool finishWorkbook(const QVector<Finding>& runFindings, double seconds);

    enum class Format { Text, Json, JUnit, Sarif };

    QString m_defaultSchemaDir;
    QString m_schemaDir;
    // Looked into before the schema folder; XML_CATALOG_FILES when none is given.
    QStringList m_catalogFiles;
    SchemaSource::DataSource m_schemaSource = SchemaSource::Bundled;
    QStringList m_paths;
    QStringList m_documents;
    QString m_reportPath;
    QString m_outputPath;
    Format m_format = Format::Text;
    DiagnosticText::Wording m_wording = DiagnosticText::Wording::Russian;
    bool m_useGrammarCache = true;
    // Folders given are checked with every folder below them.
    bool m_recursive = false;
    // Left out only when --checks does not name it.
    bool m_checkSchema = true;
    QVector<CheckKind> m_kinds;
    // The checks beyond the schema asked for, by kind, each with the folders given for it.
    QHash<QString, QStringList> m_checksOn;
    // The folders below those given, when the whole tree is checked: every check beyond the
    // schema looks there after its own folders.
    QStringList m_treeFolders;
    BrexOptions m_brexOptions;
    int m_jobs = 0;
    // --shard K/N: this run checks the K-th of N parts.
    int m_shardIndex = 1;
    int m_shardCount = 1;
    // -1: the default bound.
    int m_findingsPerRule = -1;
    // 0: the limit every run has.
    int m_timeLimitSeconds = 0;
    QTextStream& m_out;
    QTextStream& m_err;
    XmlComponent* m_component = nullptr;
    std::unique_ptr<ReportConsumer> m_consumer;
    std::unique_ptr<OutputDestination> m_output;
    // Takes each report as it comes, beside the output; none without --report.
    std::unique_ptr<ExcelReportWriter> m_workbook;
    bool m_someFail = false;
    bool m_progressShown = false;
    ProgressLine* m_progress = nullptr;
    QDateTime m_started;
    QElapsedTimer m_elapsed;
    // A path named on the command line could not be checked.
    bool m_pathProblems = false;
    QVector<Finding> m_pathFindings;
    int m_exitStatus = UsageError;
};
