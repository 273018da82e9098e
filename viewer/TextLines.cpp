/*
 * Builds and reads the line index of a UTF-8 text. index makes one pass over the bytes: LineEnds
 * finds each break, every other byte goes through XmlLexer::step, and each line's start offset,
 * its state at the start and, inside long lines, marks are recorded. lineStart, lineSize and marks
 * index the vectors without a range check; line and piece return empty for a bad row.
 */
#include "TextLines.h"

#include "validation/LineEnds.h"

#include <algorithm>

namespace {

// How many UTF-16 cells a character starting with this UTF-8 byte takes; 0 for a byte that
// continues a character.
int cellsOfByte(unsigned char byte)
{
    // Example: é is C3 A9, giving 1 + 0 = 1 cell; a lead byte from F0 up gives 2 cells, and a tab
    // gives TabCells.
    if ((byte & 0xc0) == 0x80)
        return 0;
    if (byte == '\t')
        return TextLines::TabCells;
    return byte >= 0xf0 ? 2 : 1;
}

} // namespace

TextLines TextLines::index(QByteArray utf8, const std::atomic<bool>* cancelled)
{
    TextLines lines;
    lines.m_xml11 = LineEnds::declaresXml11(utf8);
    const bool xml11 = lines.m_xml11;
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.constData());
    const qint64 size = utf8.size();
    // Lines of real documents run to some tens of bytes: room for most without regrowing.
    lines.m_starts.reserve(size_t(size / 48 + 1));
    lines.m_states.reserve(size_t(size / 48 + 1));

    XmlLexer::State state = XmlLexer::Start;
    XmlLexer::State lineState = state;
    XmlLexer::Colour colour;
    int recolour;
    int cells = 0;
    int columns = 0;
    qint64 lineStart = 0;
    qint64 nextMark = MarkBytes;
    const auto endLine = [&] {
        lines.m_starts.push_back(lineStart);
        lines.m_states.push_back(lineState);
        lines.m_longestLine = std::max(lines.m_longestLine, cells);
    };
    for (qint64 i = 0; i < size; ++i) {
        // The cancel flag is polled only at byte offsets that are multiples of 2^20, not on every
        // byte.
        if ((i & 0xfffff) == 0 && cancelled && cancelled->load(std::memory_order_relaxed))
            return TextLines();
        const unsigned char byte = data[i];
        const qint64 breakLength = LineEnds::at(data, size, i, xml11);
        if (breakLength == 0) {
            const int characterCells = cellsOfByte(byte);
            // A mark goes only on a character's first byte, the first one MarkBytes bytes into the
            // line and each later one MarkBytes further on: a 10,000-byte ASCII line gets marks at
            // 4096 and 8192. The mark holds the state before this byte, and its row is the current
            // line's index because starts are pushed only when a line ends, which keeps m_marks
            // sorted by row.
            if (characterCells > 0 && i - lineStart >= nextMark) {
                lines.m_marks.push_back(RowMark{int(lines.m_starts.size()),
                                                Mark{i - lineStart, columns, cells, state}});
                nextMark = i - lineStart + MarkBytes;
            }
            cells += characterCells;
            // A character beyond the basic plane takes two UTF-16 units, and two cells.
            columns += characterCells == 0 ? 0 : byte >= 0xf0 ? 2 : 1;
            state = XmlLexer::step(state, byte, &colour, &recolour);
            continue;
        }
        endLine();
        // The lexer sees every line end as a line feed: white space, whatever its bytes.
        state = XmlLexer::step(state, u'\n', &colour, &recolour);
        lineState = state;
        cells = 0;
        columns = 0;
        nextMark = MarkBytes;
        // Example: for CR LF (length 2) i moves onto the LF, and the loop's ++i lands on the next
        // line's first byte.
        i += breakLength - 1;
        lineStart = i + 1;
    }
    // Records the last line even when the text is empty or ends with a line end, so a finished
    // index has at least one row; a\n gives two rows, starting at 0 and 2.
    endLine();
    lines.m_text = std::move(utf8);
    lines.m_starts.shrink_to_fit();
    lines.m_states.shrink_to_fit();
    lines.m_marks.shrink_to_fit();
    return lines;
}

qint64 TextLines::lineSize(int row) const
{
    const qint64 start = m_starts[size_t(row)];
    if (size_t(row) + 1 == m_starts.size())
        return m_text.size() - start;
    qint64 end = m_starts[size_t(row) + 1];
    const auto* data = reinterpret_cast<const unsigned char*>(m_text.constData());
    // The next line starts right after a line end; which one is told by its last bytes.
    if (data[end - 1] == '\n')
        end -= (end - 2 >= start && data[end - 2] == '\r') ? 2 : 1;
    else if (data[end - 1] == '\r')
        end -= 1;
    else if (data[end - 1] == 0x85)
        end -= (end - 3 >= start && data[end - 3] == '\r') ? 3 : 2;
    else
        end -= 3; // U+2028
    return end - start;
}

QString TextLines::line(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return QString::fromUtf8(m_text.constData() + lineStart(row), int(lineSize(row)));
}

QString TextLines::piece(int row, qint64 fromByte, qint64 bytes) const
{
    if (row < 0 || row >= count())
        return QString();
    const qint64 size = lineSize(row);
    fromByte = std::clamp<qint64>(fromByte, 0, size);
    qint64 end = std::min(size, fromByte + std::max<qint64>(bytes, 0));
    const char* line = m_text.constData() + lineStart(row);
    // Backs end off continuation bytes so that no character is cut: for the bytes 61 C3 A9, asking
    // for 2 bytes from 0 gives just the a.
    while (end > fromByte && end < size && (uchar(line[end]) & 0xc0) == 0x80)
        --end;
    return QString::fromUtf8(line + fromByte, int(end - fromByte));
}

std::vector<TextLines::Mark> TextLines::marks(int row) const
{
    // Begins with a mark at the line start, built from the stored line state, then adds the row's
    // stored marks, found by a binary search that relies on their row order.
    std::vector<Mark> result{Mark{0, 0, 0, m_states[size_t(row)]}};
    const auto first = std::lower_bound(m_marks.begin(), m_marks.end(), row,
                                        [](const RowMark& mark, int r) { return mark.row < r; });
    for (auto mark = first; mark != m_marks.end() && mark->row == row; ++mark)
        result.push_back(mark->mark);
    return result;
}
