#include "FileTextModel.h"

#include "TextFileReader.h"
#include "validation/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>

namespace {
// Files up to this size are read and indexed at once, in a few milliseconds.
constexpr qint64 SynchronousBytes = 4 << 20;
// Characters of long lines kept decoded and marked between calls.
constexpr int LongLineCacheColumns = 16 << 20;
} // namespace

struct FileTextModel::Load
{
    std::atomic<bool> cancelled{false};
    TextLines lines;
};

FileTextModel::FileTextModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_longLines(LongLineCacheColumns)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &FileTextModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FileTextModel::rowCountChanged);
}

FileTextModel::~FileTextModel()
{
    stopLoading();
}

bool FileTextModel::setFile(const QString& filePath)
{
    if (filePath == m_filename)
        return true;
    if (!QFile::exists(filePath))
        return false;
    stopLoading();

    beginResetModel();
    m_lines = TextLines();
    m_longLines.clear();
    // The rows of the previous file are gone: asking for it again must load it again.
    m_filename.clear();
    endResetModel();
    emit rowCountChanged();

    // A pipe named like a document would hold up the window until something wrote to it.
    QFile file;
    if (!RegularFile::open(file, filePath) || file.size() == 0)
        return false;
    const QString encoding = TextFileReader::declaredEncoding(filePath);
    if (file.size() <= SynchronousBytes) {
        if (!loadNow(filePath, encoding))
            return false;
    } else {
        loadInBackground(filePath, encoding);
    }
    m_filename = filePath;
    return true;
}

bool FileTextModel::loadNow(const QString& path, const QString& encoding)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    QByteArray text = TextFileReader::readUtf8(file, encoding);
    if (text.isEmpty())
        return false;
    show(TextLines::index(std::move(text)));
    return true;
}

void FileTextModel::loadInBackground(const QString& path, const QString& encoding)
{
    auto load = std::make_shared<Load>();
    m_load = load;
    m_loader.reset(QThread::create([load, path, encoding] {
        QFile file;
        if (!RegularFile::open(file, path))
            return;
        QByteArray text = TextFileReader::readUtf8(file, encoding, &load->cancelled);
        if (!text.isEmpty())
            load->lines = TextLines::index(std::move(text), &load->cancelled);
    }));
    // Queued to this thread; a load replaced in the meantime is no longer m_load.
    connect(m_loader.get(), &QThread::finished, this, [this, load] {
        if (m_load != load)
            return;
        m_loader.reset();
        m_load.reset();
        show(std::move(load->lines));
        emit loadingChanged();
    });
    m_loader->start();
    emit loadingChanged();
}

void FileTextModel::stopLoading()
{
    if (!m_load)
        return;
    // The reader takes the cancel between pieces of a few megabytes.
    m_load->cancelled = true;
    m_loader->wait();
    m_loader.reset();
    m_load.reset();
    emit loadingChanged();
}

void FileTextModel::show(TextLines lines)
{
    if (lines.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, lines.count() - 1);
    m_lines = std::move(lines);
    endInsertRows();
}

FileTextModel::LongLine FileTextModel::lineWithMarks(int row) const
{
    if (m_lines.lineSize(row) <= LineMarkup::MarkColumns)
        return LongLine{m_lines.line(row), {LineMarkup::Mark{0, 0, m_lines.stateAt(row)}}};
    if (const LongLine* kept = m_longLines.object(row))
        return *kept;
    LongLine line;
    line.text = m_lines.line(row);
    line.marks = LineMarkup::marksOf(line.text, m_lines.stateAt(row));
    m_longLines.insert(row, new LongLine(line), std::max(1, int(line.text.size())));
    return line;
}

QVariant FileTextModel::data(int row, int role) const
{
    if (row < 0 || row >= m_lines.count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return LineMarkup::wrappable(m_lines.line(row), m_lines.stateAt(row), WrappableColumns);
    case LineNumRole:
        return row < 10 ? QStringLiteral("0%1").arg(row) : QString::number(row);
    case PlainTextRole:
        return m_lines.line(row);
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
    if (m_lines.isEmpty())
        return QString();
    fromRow = std::clamp(fromRow, 0, m_lines.count() - 1);
    toRow = std::clamp(toRow, 0, m_lines.count() - 1);
    if (fromRow == toRow)
        return m_lines.line(fromRow).mid(fromColumn, std::max(0, toColumn - fromColumn));
    QString text = m_lines.line(fromRow).mid(fromColumn);
    for (int row = fromRow + 1; row < toRow; ++row)
        text += QLatin1Char('\n') + m_lines.line(row);
    text += QLatin1Char('\n') + m_lines.line(toRow).left(toColumn);
    return text;
}

QVariantMap FileTextModel::slice(int row, int firstCell, int cellCount) const
{
    if (row < 0 || row >= m_lines.count())
        return {{QStringLiteral("markup"), QString()}, {QStringLiteral("cell"), 0}};
    const LongLine line = lineWithMarks(row);
    const LineMarkup::Slice slice = LineMarkup::slice(line.text, line.marks, firstCell, cellCount);
    return {{QStringLiteral("markup"), slice.markup}, {QStringLiteral("cell"), slice.cell}};
}

int FileTextModel::lineLength(int row) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    return int(lineWithMarks(row).text.size());
}

int FileTextModel::cellOf(int row, int column) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    const LongLine line = lineWithMarks(row);
    return LineMarkup::cellOf(line.text, line.marks, column);
}

int FileTextModel::columnAt(int row, qreal cell) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    const LongLine line = lineWithMarks(row);
    return LineMarkup::columnAt(line.text, line.marks, cell);
}

QHash<int, QByteArray> FileTextModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")},
            {LineNumRole, QByteArrayLiteral("lineNum")},
            {PlainTextRole, QByteArrayLiteral("plain")}};
}

int FileTextModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lines.count();
}

QVariant FileTextModel::data(const QModelIndex& index, int role) const
{
    return index.isValid() ? data(index.row(), role) : QVariant();
}
