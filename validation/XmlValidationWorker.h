#pragma once

#include "DocumentOutcome.h"
#include "FileValidationReport.h"
#include "SchemaFolder.h"
#include "SchemaSource.h"
#include "ValidationOptions.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

// The run loop on the validation thread: hands the documents of a run to the checking threads
// (DocumentCheck), gives up on a check that passes its time limit, reports one
// FileValidationReport per document in the run's order, then what the run found about itself.
// The schema folder and its grammars (SchemaFolder) live from run to run.
class XmlValidationWorker : public QObject
{
    Q_OBJECT

public:
    XmlValidationWorker();
    ~XmlValidationWorker() override;

    // Lets at most `count` reports wait for their receiver, each released by reportTaken(),
    // so the run neither waits for the receiver report by report nor piles reports up when
    // the receiver is busy. 0, the default, sends every report at once. Set before a run.
    void limitReportsInFlight(int count) { m_maxReportsInFlight = count; }

public slots:
    void run(QStringList xmlFiles);
    // Checks some documents of a run again, with the checks beyond the schema looking things up
    // among all the documents of the run (`scope`), as they did in the run itself.
    void recheck(QStringList xmlFiles, QStringList scope);
    void cancel();
    void reportTaken() { --m_reportsInFlight; }
    void reset();
    void setXsdDir(QString path, SchemaSource::DataSource source);
    // Ignored during a run.
    void setOptions(ValidationOptions options);
    // The documents chosen for the next run: the schemas they name are loaded ahead first.
    void setDocumentsToCome(QStringList documents);

signals:
    // What the run found about itself rather than about a document.
    void complete(QVector<Finding> runFindings);
    void errorsForFile(FileValidationReport report);
    void error(const QString& text);
    // After the last report of a cancelled run, or at once when no run was in progress.
    void cancelled();

private:
    void checkDocuments(QStringList xmlFiles, const QStringList& scope);

    bool stopRequested() const;
    void waitForRoomForReport();
    // Handles the requests sent to this thread meanwhile (a cancel, a receiver's
    // acknowledgements), without waiting for any.
    void takeRequests();

    QStringList files;
    SchemaFolder m_folder;
    bool m_cancel = false;
    int m_maxReportsInFlight = 0;
    int m_reportsInFlight = 0;
    std::atomic<bool> m_runningValidation{false};
    ValidationOptions m_options;
    QStringList m_documentsToCome;
};
