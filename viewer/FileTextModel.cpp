#include "FileTextModel.h"

#include "TextFileReader.h"
#include "validation/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {
// Files up to this size are read and indexed at once, in a few milliseconds.
constexpr qint64 SynchronousBytes = 4 << 20;
// The first lines of a larger file, shown while the rest is read.
constexpr qint64 HeadBytes = 1 << 20;

// The mark of a line last at or before a position.
template<typename Position>
std::vector<TextLines::Mark>::const_iterator markBefore(const std::vector<TextLines::Mark>& marks,
                                                        Position position,
                                                        int TextLines::Mark::*field)
{
    const auto after = std::upper_bound(
        marks.begin(), marks.end(), position,
        [field](Position wanted, const TextLines::Mark& mark) { return wanted < mark.*field; });
    return after == marks.begin() ? marks.begin() : after - 1;
}
} // namespace

struct FileTextModel::Load
{
    std::atomic<bool> cancelled{false};
    TextLines lines;
};

FileTextModel::FileTextModel(QObject* parent)
    : QAbstractListModel(parent)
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

bool FileTextModel::reload()
{
    const QString path = m_filename;
    m_filename.clear();
    return !path.isEmpty() && setFile(path);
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
    m_loader.reset(QThread::create([this, load, path, encoding] {
        QFile file;
        if (!RegularFile::open(file, path))
            return;
        // The first lines are shown while the rest is read: they are the same in the whole.
        TextLines head = headOf(file, encoding);
        if (!head.isEmpty()) {
            QMetaObject::invokeMethod(
                this,
                [this, load, head = std::move(head)]() mutable {
                    if (m_load == load)
                        show(std::move(head));
                },
                Qt::QueuedConnection);
        }
        file.seek(0);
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

TextLines FileTextModel::headOf(QIODevice& file, const QString& encoding)
{
    // Only a text kept as it is in the file can be cut anywhere between lines.
    if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        return TextLines();
    QByteArray head = file.read(HeadBytes);
    if (head.startsWith("\xef\xbb\xbf"))
        head.remove(0, 3);
    // Cut before the last line end, so that the last line is whole.
    int end = std::max(head.lastIndexOf('\n'), head.lastIndexOf('\r'));
    if (end > 0 && head.at(end) == '\n' && head.at(end - 1) == '\r')
        --end;
    if (end <= 0)
        return TextLines();
    head.truncate(end);
    TextLines lines = TextLines::index(std::move(head));
    // XML 1.1 ends lines at characters that the cut does not look for.
    return lines.endsLinesAtNel() ? TextLines() : lines;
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
    // The whole file after its first lines: the rows shown stay, the rest is added.
    const int shown = m_lines.count();
    if (lines.count() <= shown)
        return;
    beginInsertRows(QModelIndex(), shown, lines.count() - 1);
    m_lines = std::move(lines);
    endInsertRows();
}

FileTextModel::Piece FileTextModel::pieceAtCell(int row, qreal cell, qint64 extraBytes) const
{
    const std::vector<TextLines::Mark> marks = m_lines.marks(row);
    const auto mark = markBefore(marks, cell, &TextLines::Mark::cell);
    const qint64 end = mark + 1 == marks.end() ? m_lines.lineSize(row) : (mark + 1)->byte;
    return Piece{m_lines.piece(row, mark->byte, end - mark->byte + extraBytes), *mark};
}

FileTextModel::Piece FileTextModel::pieceAtColumn(int row, int column) const
{
    const std::vector<TextLines::Mark> marks = m_lines.marks(row);
    const auto mark = markBefore(marks, column, &TextLines::Mark::column);
    const qint64 end = mark + 1 == marks.end() ? m_lines.lineSize(row) : (mark + 1)->byte;
    return Piece{m_lines.piece(row, mark->byte, end - mark->byte), *mark};
}

QVariant FileTextModel::data(int row, int role) const
{
    if (row < 0 || row >= m_lines.count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // A character takes at most four bytes: this many hold every character shown.
        const qint64 bytes = 4 * qint64(WrappableColumns);
        return LineMarkup::wrappable(m_lines.piece(row, 0, bytes), m_lines.stateAt(row),
                                     WrappableColumns, m_lines.lineSize(row) > bytes);
    }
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
    // Every cell asked for lies within four bytes per cell after the piece's own end.
    const Piece piece = pieceAtCell(row, firstCell, 4 * (qint64(std::max(cellCount, 0)) + 1));
    const LineMarkup::Slice slice =
        LineMarkup::slice(piece.text, {piece.from.cell, piece.from.state}, firstCell, cellCount);
    return {{QStringLiteral("markup"), slice.markup}, {QStringLiteral("cell"), slice.cell}};
}

int FileTextModel::lineLength(int row) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    const Piece last = pieceAtColumn(row, std::numeric_limits<int>::max());
    return last.from.column + int(last.text.size());
}

int FileTextModel::cellOf(int row, int column) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    const Piece piece = pieceAtColumn(row, column);
    return LineMarkup::cellOf(piece.text, {piece.from.cell, piece.from.state},
                              column - piece.from.column);
}

int FileTextModel::columnAt(int row, qreal cell) const
{
    if (row < 0 || row >= m_lines.count())
        return 0;
    const Piece piece = pieceAtCell(row, cell, 0);
    return piece.from.column +
           LineMarkup::columnAt(piece.text, {piece.from.cell, piece.from.state}, cell);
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
