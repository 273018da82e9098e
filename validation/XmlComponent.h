/*
 * Declares the QObject that the scene uses to choose a schema folder and to start, follow and
 * cancel validation runs. Public slots take requests. The runValidationWorker,
 * resetValidationWorker and cancelValidationWorker signals, together with the private onReport and
 * onComplete handlers, are its side toward the XmlValidationWorker kept next to m_workerThread.
 * The scene sees hasResults, schemaDir and validationProgress as properties, each with its change
 * signal; the reports of the last run are kept in m_curr_reports.
 */
#pragma once

#include "FileValidationReport.h"
#include "selection/FileChooserModel.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVector>

// Only a pointer to the worker is held, so a forward declaration is enough.
class XmlValidationWorker;

// The scene's entry to validation: starts, follows and cancels runs on the worker thread and
// keeps the reports of the last run.
class XmlComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY hasResultsChanged)
    Q_PROPERTY(QString schemaDir READ schemaDir NOTIFY xsdDirChanged)
    Q_PROPERTY(double validationProgress READ validationProgress NOTIFY validationProgressChanged)

public:
    explicit XmlComponent(QObject* parent = nullptr);
    // Takes the schema folder at construction instead of through setSchemaDir.
    XmlComponent(QString schemaDir, QObject* parent = nullptr);
    ~XmlComponent() override;

    Q_INVOKABLE bool hasResults() const { return m_hasResults; }
    Q_INVOKABLE QString getSchemaLocationFromXsi(const QString& xmlFilename) const;
    Q_INVOKABLE bool schemaDirSet() const { return !m_schemaDir.isEmpty(); }
    Q_INVOKABLE QString getSchemaDirPath() const { return m_schemaDir; }

    QString schemaDir() const { return m_schemaDir; }
    double validationProgress() const { return m_validationProgress; }
    const QVector<FileValidationReport>& currentReports() const { return m_curr_reports; }

    // Static: these need no component and no schema folder.
    static QString getSchemaFilename(const QString& xmlFilename);
    static bool directoryHasSchemas(const QString& path);

public slots:
    void reset();
    void clearResults();
    // Also takes where the folder came from, which xsdDirChanged passes on.
    void setSchemaDir(QString path, FileChooserModel::DataSource dataSource);
    void runValidation(QStringList files);
    void cancelValidation();
    // A const slot that returns the flag, which starts true.
    bool reportSaved() const { return m_reportSaved; }

signals:
    void error(QString text);
    void info(QString text);
    void errorsForFile(FileValidationReport report);
    void hasResultsChanged(bool value);
    void validationStarted(int fileCount);
    void validationProgressChanged(double newValue);
    // Carries the run's result sentences as a list.
    void validationComplete(QStringList results);
    void xsdDirChanged(QString path, FileChooserModel::DataSource dataSource);
    void runValidationWorker(QStringList xmlFiles);
    void resetValidationWorker();
    void cancelValidationWorker();

private:
    void initWorkerThread();
    void onReport(const FileValidationReport& report);
    void onComplete(const QStringList& results, bool xmlStructureError);

    QString m_xmlFilename;
    QString m_schemaDir;
    // Starts as the Bundled source until a folder is set.
    FileChooserModel::DataSource m_schemaSource = FileChooserModel::Bundled;
    bool m_hasResults = false;
    bool m_reportSaved = true;
    QThread m_workerThread;
    // Null until initWorkerThread sets it.
    XmlValidationWorker* m_worker = nullptr;
    QVector<FileValidationReport> m_curr_reports;
    qreal m_validationProgress = 0;
    // Stored beside the progress value that validationProgress exposes.
    qreal m_progressIncrement = 0;
};
