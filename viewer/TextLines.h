#pragma once

#include "XmlLexer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

// A document's text kept once, as UTF-8, with where each of its lines starts and the colouring
// state at each line start; a line is made into a QString only when it is asked for, so a
// document of hundreds of megabytes costs little more than its own size.
// Lines end where the XML parser ends them (LineEnds).
class TextLines
{
public:
    // Where drawing a long line may start: a character boundary with the line's byte offset,
    // character column, cell and colouring state there.
    struct Mark
    {
        qint64 byte = 0;
        int column = 0;
        int cell = 0;
        XmlLexer::State state = XmlLexer::Start;
    };

    TextLines() = default;

    // Indexes the text; stops early, leaving an empty index, once cancelled is set.
    static TextLines index(QByteArray utf8, const std::atomic<bool>* cancelled = nullptr);

    int count() const { return int(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    // The line without its line end; empty for a row out of range.
    QString line(int row) const;
    // Part of a line from a byte offset: at most `bytes` bytes, never ending inside a character.
    QString piece(int row, qint64 fromByte, qint64 bytes) const;
    // The marks of a line, the first at its start, then one every MarkBytes bytes or so.
    std::vector<Mark> marks(int row) const;
    // The line's UTF-8 bytes: where they start in bytes() and how many there are.
    qint64 lineStart(int row) const { return m_starts[size_t(row)]; }
    qint64 lineSize(int row) const;
    const QByteArray& bytes() const { return m_text; }
    XmlLexer::State stateAt(int row) const { return m_states[size_t(row)]; }
    // Cells of the widest line, a tab taking TabCells of them.
    int longestLine() const { return m_longestLine; }
    bool endsLinesAtNel() const { return m_xml11; }

    static constexpr int TabCells = 4;
    static constexpr qint64 MarkBytes = 4096;

private:
    struct RowMark
    {
        int row;
        Mark mark;
    };

    QByteArray m_text;
    std::vector<qint64> m_starts;
    std::vector<XmlLexer::State> m_states;
    // The marks inside long lines, in the order of their rows.
    std::vector<RowMark> m_marks;
    int m_longestLine = 0;
    bool m_xml11 = false;
};
