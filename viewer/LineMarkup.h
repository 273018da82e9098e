#pragma once

#include "XmlLexer.h"

#include <QString>

#include <vector>

// How a line of XML is drawn by a styled-text item: its characters coloured, each in a cell of
// a monospaced font, a tab as four cells, and every character that a text item would break the
// line at, reorder the line by or draw as nothing shown as a visible symbol of one cell, so
// that columns stay where the checker counts them.
//
// Lines of any length are handled in time linear in the part shown: a long line is marked every
// MarkColumns characters with its colouring state and cell, and drawn from the nearest mark.
class LineMarkup
{
public:
    struct Mark
    {
        int column = 0;
        int cell = 0;
        XmlLexer::State state = XmlLexer::Start;
    };
    using Marks = std::vector<Mark>;

    struct Slice
    {
        QString markup;
        // The column and cell the markup starts at: a tab may begin before the cell asked for.
        int column = 0;
        int cell = 0;
    };

    static constexpr int MarkColumns = 4096;

    // The marks of a line that begins in the given state; the first is its start.
    static Marks marksOf(const QString& line, XmlLexer::State state);

    // The cells from firstCell on, at most cellCount of them, with spaces that a styled-text
    // item keeps as they are.
    static Slice slice(const QString& line, const Marks& marks, int firstCell, int cellCount);
    // At most maxColumns characters of the line from its start, spaces left as spaces so that a
    // wrapping item can break the line between words; a line cut short says so at its end.
    static QString wrappable(const QString& line, XmlLexer::State state, int maxColumns);

    // The cell a column of the line is drawn at.
    static int cellOf(const QString& line, const Marks& marks, int column);
    // The column whose start is nearest to a cell boundary (a fraction of a cell is allowed).
    static int columnAt(const QString& line, const Marks& marks, qreal cell);
};
