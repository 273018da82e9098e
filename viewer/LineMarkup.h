#pragma once

#include "XmlLexer.h"

#include <QString>

// How a line of XML is drawn by a styled-text item: its characters coloured, each in a cell of
// a monospaced font, a tab as four cells, and every character that a text item would break the
// line at, reorder the line by or draw as nothing shown as a visible symbol of one cell, so
// that columns stay where the checker counts them.
//
// Each call takes a text that may be a piece of a longer line: `from` tells the cell and the
// colouring state at which the text's first character stands in that line. Columns are the
// text's own.
class LineMarkup
{
public:
    struct From
    {
        int cell = 0;
        XmlLexer::State state = XmlLexer::Start;
    };

    struct Slice
    {
        QString markup;
        // The column and cell the markup starts at: a tab may begin before the cell asked for.
        int column = 0;
        int cell = 0;
    };

    // The cells from firstCell on, at most cellCount of them, with spaces that a styled-text
    // item keeps as they are.
    static Slice slice(const QString& text, From from, int firstCell, int cellCount);
    // At most maxColumns characters of the line from its start, spaces left as spaces so that a
    // wrapping item can break the line between words; a line cut short says so at its end.
    static QString wrappable(const QString& line, XmlLexer::State state, int maxColumns, bool cut);

    // The cell a column of the text is drawn at.
    static int cellOf(const QString& text, From from, int column);
    // The column whose start is nearest to a cell boundary (a fraction of a cell is allowed).
    static int columnAt(const QString& text, From from, qreal cell);
};
