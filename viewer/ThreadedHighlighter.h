#pragma once

#include <QAtomicInteger>
#include <QObject>
#include <QStringList>

// Colours a whole text on the thread of a FileTextModel and hands the coloured rows back in
// batches. The rows travel with the signals, so the model's rows are written only on its own
// thread; each batch names the run it belongs to, so that the model can drop batches of a run
// it has already abandoned.
//
// The text is coloured a piece of rows at a time rather than as one document: exporting a whole
// large file as HTML takes seconds, which would delay the first coloured rows by as much and
// keep an abort request, for which the model waits, from being taken.
class ThreadedHighlighter : public QObject
{
    Q_OBJECT

public:
    ThreadedHighlighter();

    // Colours a text of rowCount lines and cuts the HTML into at most rowCount rows. Only the
    // first piece of a text keeps the HTML header (on its first row) and only the last one the
    // end of the document (on its last row). inComment says whether the text starts inside a
    // comment and receives whether it ends inside one.
    static QStringList colouredRows(const QString& text, int rowCount, bool firstPiece,
                                    bool lastPiece, bool* inComment);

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

    static constexpr int BatchRows = 100;

    QAtomicInteger<bool> m_abort;
    bool m_running = false;
    QString m_queued;
    int m_queuedRunId = -1;
};
