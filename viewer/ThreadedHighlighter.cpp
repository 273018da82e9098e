#include "ThreadedHighlighter.h"

#include "FileTextModel.h"

#include <QCoreApplication>
#include <QTextStream>

#include <utility>

namespace {
constexpr int BatchRows = 100;
}

ThreadedHighlighter::ThreadedHighlighter()
    : m_abort(false)
{}

void ThreadedHighlighter::run(const QString& xmlText, int runId)
{
    // A request delivered while a run processes its events waits for that run to end.
    if (m_running) {
        m_queued = xmlText;
        m_queuedRunId = runId;
        return;
    }
    QString text = xmlText;
    int id = runId;
    while (id >= 0) {
        runOne(text, id);
        text = std::exchange(m_queued, QString());
        id = std::exchange(m_queuedRunId, -1);
    }
}

void ThreadedHighlighter::abort()
{
    if (!m_running)
        return;
    // The model sends the text of its next file only after this call has returned, so any
    // request waiting now is for a file it no longer shows.
    m_queued.clear();
    m_queuedRunId = -1;
    m_abort.storeRelease(true);
}

void ThreadedHighlighter::runOne(const QString& xmlText, int runId)
{
    m_running = true;
    QString html = FileTextModel::highlightedHtml(xmlText);
    if (aborted())
        return;

    QTextStream stream(&html, QIODevice::ReadOnly);
    QStringList batch;
    int batchStart = 0;
    for (int row = 0; !stream.atEnd(); ++row) {
        const QString line = FileTextModel::readHtmlRow(stream, row);
        if (aborted())
            return;
        batch.append(line);
        if (row % BatchRows == 0 && row != 0) {
            emit progress(runId, batchStart, batch);
            // Each batch starts with the last row of the one before it.
            batch = QStringList{line};
            batchStart = row;
        }
    }
    m_running = false;
    emit complete(runId, batchStart, batch);
}

bool ThreadedHighlighter::aborted()
{
    QCoreApplication::processEvents();
    if (!m_abort.testAndSetOrdered(true, false))
        return false;
    m_running = false;
    return true;
}
