#include "ThreadedHighlighter.h"

#include "XmlSyntaxHighlighter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace {

const QString fragmentStart = QStringLiteral("<!--StartFragment-->");
const QString documentEnd = QStringLiteral("<!--EndFragment--></body></html>");

} // namespace

ThreadedHighlighter::ThreadedHighlighter()
    : m_abort(false)
{}

QStringList ThreadedHighlighter::colouredRows(const QString& text, int rowCount, bool firstPiece,
                                              bool lastPiece, bool* inComment)
{
    QTextDocument document;
    document.setPlainText(text);
    auto* highlighter = new XmlSyntaxHighlighter(&document);
    highlighter->setStartsInComment(*inComment);
    highlighter->rehighlight();
    *inComment = highlighter->endsInComment();
    QString html = highlighter->toHtml();

    // A rich-text item drops leading white space, so indentation is kept as non-breaking
    // spaces, placed after a leading tag where it would otherwise be lost as well.
    static const QRegularExpression indentBeforeTag(QStringLiteral("^((?:&nbsp;)+)(<[^>]*>)"));
    QTextStream stream(&html, QIODevice::ReadOnly);
    QString header;
    while (!header.contains(QLatin1String("</head>")) && !stream.atEnd())
        header += stream.readLine();
    QStringList rows;
    while (!stream.atEnd() && rows.size() < rowCount) {
        QString line = stream.readLine();
        if (rows.isEmpty()) {
            if (firstPiece) {
                rows.append(header + line);
                continue;
            }
            if (line.startsWith(fragmentStart))
                line.remove(0, fragmentStart.size());
        }
        line.replace(QLatin1Char('\t'), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
        line.replace(indentBeforeTag, QStringLiteral("\\2\\1"));
        rows.append(line);
    }
    if (!lastPiece && !rows.isEmpty() && rows.last().endsWith(documentEnd))
        rows.last().chop(documentEnd.size());
    return rows;
}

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
    const QVector<QStringRef> lines = xmlText.splitRef(QLatin1Char('\n'));
    QStringList batch;
    int batchStart = 0;
    bool inComment = false;
    for (int pieceStart = 0; pieceStart < lines.size(); pieceStart += BatchRows) {
        const int pieceEnd = std::min(pieceStart + BatchRows, int(lines.size()));
        const int textStart = lines.at(pieceStart).position();
        const QStringRef& lastLine = lines.at(pieceEnd - 1);
        QString piece = xmlText.mid(textStart, lastLine.position() + lastLine.size() - textStart);
        // Without its line feed, the carriage return of a last CR LF would start one more line.
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        const QStringList rows = colouredRows(piece, pieceEnd - pieceStart, pieceStart == 0,
                                              pieceEnd == lines.size(), &inComment);
        if (aborted())
            return;
        for (int i = 0; i < rows.size(); ++i) {
            const int row = pieceStart + i;
            batch.append(rows.at(i));
            if (row % BatchRows == 0 && row != 0) {
                emit progress(runId, batchStart, batch);
                // Each batch starts with the last row of the one before it.
                batch = QStringList{rows.at(i)};
                batchStart = row;
            }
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
