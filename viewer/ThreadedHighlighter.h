#pragma once

#include <QAtomicInteger>
#include <QObject>
#include <QStringList>

// Colours a whole text on the thread of a FileTextModel and hands the coloured rows back in
// batches. The rows travel with the signals, so the model's rows are written only on its own
// thread; each batch names the run it belongs to, so that the model can drop batches of a run
// it has already abandoned.
class ThreadedHighlighter : public QObject
{
    Q_OBJECT

public:
    ThreadedHighlighter();

public slots:
    void run(const QString& xmlText, int runId);
    void abort();
    bool isRunning() const { return m_running; }

signals:
    // rows holds the coloured text of the rows from, from + 1, ..., from + rows.size() - 1.
    void progress(int runId, int from, const QStringList& rows);
    // The last rows of a run, which has now coloured the whole text.
    void complete(int runId, int from, const QStringList& rows);

private:
    void runOne(const QString& xmlText, int runId);
    bool aborted();

    QAtomicInteger<bool> m_abort;
    bool m_running = false;
    QString m_queued;
    int m_queuedRunId = -1;
};
