#include "FileTextModel.h"

#include "TextFileReader.h"
#include "ThreadedHighlighter.h"
#include "validation/RegularFile.h"

#include <QFile>

#include <algorithm>

namespace {
// Files with fewer lines are coloured at once on the calling thread.
constexpr int ThreadedRowCount = 300;
} // namespace

FileTextModel::FileTextModel(QObject* parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &FileTextModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FileTextModel::rowCountChanged);
}

FileTextModel::~FileTextModel()
{
    if (m_syntaxHighlightThread.isRunning()) {
        emit abortHighlighting();
        m_syntaxHighlightThread.quit();
        m_syntaxHighlightThread.wait();
    }
}

bool FileTextModel::setFile(const QString& filePath)
{
    if (filePath == m_filename)
        return true;
    if (!QFile::exists(filePath))
        return false;
    if (m_syntaxHighlightThread.isRunning())
        emit abortHighlighting();

    beginResetModel();
    m_data.clear();
    m_plain.clear();
    m_longestLine = 0;
    ++m_runId;
    // The rows of the previous file are gone: asking for it again must load it again.
    m_filename.clear();
    endResetModel();
    emit rowCountChanged();

    if (!loadFile(filePath))
        return false;
    m_filename = filePath;
    return true;
}

QVariant FileTextModel::data(int row, int role) const
{
    if (row < 0 || row >= m_data.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // A row not coloured yet shows its line escaped, made when first asked for: escaping
        // a whole large file up front would hold up the window.
        return m_data.at(row).isNull() ? m_plain.at(row).toHtmlEscaped() : m_data.at(row);
    case LineNumRole:
        return row < 10 ? QStringLiteral("0%1").arg(row) : QString::number(row);
    case PlainTextRole:
        return m_plain.value(row);
    default:
        return QVariant();
    }
}

QString FileTextModel::rowText(int row) const
{
    return data(row, Qt::DisplayRole).toString();
}

QString FileTextModel::textBetween(int fromRow, int fromColumn, int toRow, int toColumn) const
{
    if (m_plain.isEmpty())
        return QString();
    fromRow = std::clamp(fromRow, 0, int(m_plain.size()) - 1);
    toRow = std::clamp(toRow, 0, int(m_plain.size()) - 1);
    if (fromRow == toRow)
        return m_plain.at(fromRow).mid(fromColumn, std::max(0, toColumn - fromColumn));
    QStringList lines{m_plain.at(fromRow).mid(fromColumn)};
    for (int row = fromRow + 1; row < toRow; ++row)
        lines.append(m_plain.at(row));
    lines.append(m_plain.at(toRow).left(toColumn));
    return lines.join(QLatin1Char('\n'));
}

QHash<int, QByteArray> FileTextModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")},
            {LineNumRole, QByteArrayLiteral("lineNum")},
            {PlainTextRole, QByteArrayLiteral("plain")}};
}

int FileTextModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_data.size();
}

QVariant FileTextModel::data(const QModelIndex& index, int role) const
{
    return index.isValid() ? data(index.row(), role) : QVariant();
}

bool FileTextModel::loadFile(const QString& path)
{
    // A pipe named like a document would hold up the window until something wrote to it.
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    const QString text = TextFileReader::readAll(file, TextFileReader::declaredEncoding(path));
    file.close();
    if (text.isEmpty())
        return false;

    m_plain = text.split(QLatin1Char('\n'));
    // A line of a CRLF file is the line without its carriage return: shown, measured, selected
    // and copied as in any other file.
    for (QString& line : m_plain) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    m_longestLine = 0;
    for (const QString& line : qAsConst(m_plain)) {
        m_longestLine =
            std::max(m_longestLine, int(line.size() + 3 * line.count(QLatin1Char('\t'))));
    }
    beginInsertRows(QModelIndex(), 0, m_plain.size() - 1);
    m_data = QVector<QString>(m_plain.size()).toList();
    endInsertRows();

    highlightXml(text);
    return true;
}

void FileTextModel::highlightXml(const QString& text)
{
    if (m_data.size() >= ThreadedRowCount) {
        startHighlighterThread();
        emit startHighlighting(text, m_runId);
        return;
    }
    bool inComment = false;
    writeRows(0, ThreadedHighlighter::colouredRows(text, m_data.size(), true, true, &inComment));
    refreshRows(0, m_data.size() - 1);
}

void FileTextModel::startHighlighterThread()
{
    if (m_syntaxHighlightThread.isRunning())
        return;
    auto* highlighter = new ThreadedHighlighter;
    highlighter->moveToThread(&m_syntaxHighlightThread);
    connect(&m_syntaxHighlightThread, &QThread::finished, highlighter, &QObject::deleteLater);
    connect(highlighter, &ThreadedHighlighter::complete, this, &FileTextModel::onComplete,
            Qt::QueuedConnection);
    connect(highlighter, &ThreadedHighlighter::progress, this, &FileTextModel::onProgress,
            Qt::QueuedConnection);
    connect(this, &FileTextModel::abortHighlighting, highlighter, &ThreadedHighlighter::abort,
            Qt::BlockingQueuedConnection);
    connect(this, &FileTextModel::startHighlighting, highlighter, &ThreadedHighlighter::run,
            Qt::QueuedConnection);
    m_syntaxHighlightThread.start(QThread::InheritPriority);
}

void FileTextModel::writeRows(int from, const QStringList& rows)
{
    // The text document also breaks lines at a lone carriage return, which the rows do not, so
    // the HTML may hold more lines than there are rows.
    const int end = std::min(from + int(rows.size()), int(m_data.size()));
    for (int row = std::max(from, 0); row < end; ++row)
        m_data[row] = rows.at(row - from);
}

void FileTextModel::refreshRows(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, int(m_data.size()) - 1);
    if (from > to)
        return;
    emit dataChanged(index(from), index(to), {Qt::DisplayRole});
}

void FileTextModel::onProgress(int runId, int from, const QStringList& rows)
{
    if (runId != m_runId)
        return;
    writeRows(from, rows);
    refreshRows(from, from + int(rows.size()) - 1);
}

void FileTextModel::onComplete(int runId, int from, const QStringList& rows)
{
    if (runId != m_runId)
        return;
    writeRows(from, rows);
    refreshRows(0, m_data.size() - 1);
}
