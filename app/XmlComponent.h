#pragma once

#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"
#include "validation/SchemaSource.h"
#include "validation/ValidationOptions.h"

#include "brex/BrexOptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWindow>

#include <functional>
#include <optional>

class XmlValidationWorker;

// The scene's entry to validation: starts, follows and cancels runs on the worker thread and
// keeps the reports of the last run.
class XmlComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY hasResultsChanged)
    Q_PROPERTY(QString schemaDir READ schemaDir NOTIFY xsdDirChanged)
    Q_PROPERTY(QString schemaCatalog READ schemaCatalog NOTIFY schemaCatalogChanged)
    Q_PROPERTY(double validationProgress READ validationProgress NOTIFY validationProgressChanged)
    // "Проверено N из M · прошло T · осталось ≈ R" of the run under way, or of the last one.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)

public:
    // How long after results are cleared their memory is given back to the system.
    static constexpr int releaseDelayMs = 1000;
    // The shortest time between two changes of the progress, its text and its value, while
    // reports arrive.
    static constexpr int progressIntervalMs = 500;
    // Reports the worker may send ahead of the controller taking them.
    static constexpr int maxReportsInFlight = 64;

    explicit XmlComponent(QObject* parent = nullptr);
    XmlComponent(QString schemaDir, QObject* parent = nullptr);
    ~XmlComponent() override;

    Q_INVOKABLE bool hasResults() const { return m_hasResults; }
    Q_INVOKABLE bool saveReportToExcel(QString ED_path);
    // False, with the user told and schemaDirLost() emitted, when the schema folder or the
    // catalog chosen has been deleted or emptied since; the default set comes from whoever
    // answers that signal.
    Q_INVOKABLE bool verifySchemaDir();

    // Asks the user where to save the report; an empty path means the user gave none.
    using ReportPathDialog = std::function<QString()>;
    // Replaces the file dialog of saveReportToExcel; an empty function restores it.
    void setReportPathDialog(ReportPathDialog dialog);
    // The window the report's file dialog belongs to.
    void setDialogParent(QWindow* window) { m_dialogParent = window; }

    QString schemaDir() const { return m_schemaDir; }
    // The XML catalog documents' schema addresses are resolved through; empty when none.
    QString schemaCatalog() const { return m_catalogFile; }
    double validationProgress() const { return m_validationProgress; }
    QString progressText() const { return m_progressText; }
    // The reason a document of a stopped run was not checked for, by each of the run's checks.
    static QString stoppedReason();
    const QVector<FileValidationReport>& currentReports() const { return m_curr_reports; }
    // The documents of the last run, in their order.
    const QStringList& runFiles() const { return m_runFiles; }
    // What the last run found about itself rather than about a document.
    const QVector<Finding>& runFindings() const { return m_runFindings; }
    // The kinds of check a run makes now, in the order of their findings.
    QVector<CheckKind> checkKinds() const;
    // Those the last run made.
    const QVector<CheckKind>& runKinds() const { return m_runKinds; }

    static bool directoryHasSchemas(const QString& path);

public slots:
    void reset();
    void clearResults();
    void setSchemaDir(QString path, SchemaSource::DataSource dataSource);
    // Loads the catalog the next runs resolve schema addresses through, or drops it when file
    // is empty. A file that is no usable catalog is told, and schemaDirLost() emitted.
    void setSchemaCatalog(const QString& file);
    void runValidation(QStringList files);
    // Stops the run: the documents checked so far keep their results, the others are reported
    // as not checked, and validationStopped() tells how many were checked.
    void cancelValidation();
    // Checks documents of the shown results again (they changed on disk) with the checks of
    // now, replacing their reports; the others keep theirs. Documents not among the results are
    // ignored. Asked for during a run or another re-check, it follows once that has ended.
    void recheck(const QStringList& files);
    bool reportSaved() const { return m_reportSaved; }
    // Take effect with the next run, or with the next schema folder for loading ahead.
    void setValidationOptions(const ValidationOptions& options);
    // The documents chosen for the next run, so that their schemas are made ready meanwhile.
    void setDocumentsToCome(const QStringList& documents) { emit documentsToCome(documents); }
    // Whether the next runs make a check beyond the schema (CheckKinds::switchable), looking
    // for what it needs (BREX files, the modules and files referred to) in the folders given
    // after each document's own.
    void setCheck(const QString& kind, bool check, const QStringList& folders);
    // How the business rules are applied from the next run on.
    void setBusinessRuleOptions(const BrexOptions& options);
    void setSchemaChecked(bool check);
    // Whether the reports of a run are kept for the window (currentReports(), saving, re-checks)
    // or only handed on as they come, so that a run of any size needs no memory for them.
    void setKeepsReports(bool keep) { m_keepsReports = keep; }

signals:
    void error(QString text);
    void errorsForFile(FileValidationReport report);
    void hasResultsChanged(bool value);
    void validationStarted(int fileCount);
    void validationProgressChanged(double newValue);
    void validationComplete(QVector<Finding> runFindings);
    // A run was stopped after `checked` of its `total` documents; the rest are reported as not
    // checked, and the results are there to be saved.
    void validationStopped(int checked, int total);
    // The report of a document checked again, in place of its earlier one.
    void reportReplaced(FileValidationReport report);
    // The documents of a re-check, once all of them have their new reports.
    void documentsRechecked(QStringList files);
    void progressTextChanged();
    void xsdDirChanged(QString path, SchemaSource::DataSource dataSource);
    void runValidationWorker(QStringList xmlFiles);
    void recheckWorker(QStringList xmlFiles, QStringList scope);
    void resetValidationWorker();
    void cancelValidationWorker();
    void validationOptionsChanged(ValidationOptions options);
    void reportTakenFromWorker();
    void schemaDirLost(QString path);
    void schemaCatalogChanged(QString file);
    void documentsToCome(QStringList documents);

private:
    void initWorkerThread();
    void initProgressTick();
    void onReport(const FileValidationReport& report);
    void onComplete(const QVector<Finding>& runFindings);
    void onCancelled();
    void startWorker(const QStringList& files);
    // Stops a re-check under way; its reports are dropped and its documents checked again
    // after what follows, if there are still results then.
    void setRecheckAside();
    void replaceReport(const FileValidationReport& report);
    // Reports the documents of the stopped run that were not reached.
    void keepStoppedRun();
    void updateProgressText();

    QPointer<QWindow> m_dialogParent;
    QString m_schemaDir;
    SchemaSource::DataSource m_schemaSource = SchemaSource::Bundled;
    bool m_hasResults = false;
    bool m_reportSaved = true;
    // From a cancel until the worker confirms it: the reports it sent meanwhile are dropped, for
    // the stopped run's results are those the user saw when stopping it.
    bool m_discardingReports = false;
    // From the start of a run until it completes or is stopped.
    bool m_runUnderWay = false;
    QStringList m_runFiles;
    // Reports of the run taken so far: the worker reports the documents in their order.
    int m_reportsTaken = 0;
    bool m_keepsReports = true;
    // A report of the run so far was of a document that is not well-formed.
    bool m_metNotWellFormed = false;
    QElapsedTimer m_runClock;
    // Since the progress was last shown while reports arrived; invalid before the first run.
    QElapsedTimer m_progressShown;
    // The time spent goes on while a document takes long.
    QTimer m_progressTick;
    QString m_progressText;
    // The documents of the re-check under way; empty when none is.
    QStringList m_recheckFiles;
    // Those asked for while the worker was busy.
    QStringList m_recheckWaiting;
    // A run asked for meanwhile, sent once the worker has stopped.
    std::optional<QStringList> m_runAfterCancel;
    QThread m_workerThread;
    QPointer<XmlValidationWorker> m_worker;
    QVector<FileValidationReport> m_curr_reports;
    QVector<Finding> m_runFindings;
    QVector<CheckKind> m_runKinds;
    ReportPathDialog m_reportPathDialog;
    void updateDocumentChecks();

    // The options last given, with the checks beyond the schema and the catalog in them.
    ValidationOptions m_options;
    QString m_catalogFile;
    BrexOptions m_brexOptions;
    // The checks beyond the schema switched on, by kind, with their folders.
    QHash<QString, QStringList> m_checksOn;
    // Those checks, sharing one reading of each document.
    std::shared_ptr<DocumentRules> m_rules;
    qreal m_validationProgress = 0;
    qreal m_progressIncrement = 0;
};
