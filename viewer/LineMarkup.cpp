/*
 * Turns a line, or a piece of one, into styled-text markup. render walks the characters once with
 * XmlLexer::step: first it skips those before the cell asked for, then it gives each remaining
 * character a colour, escapes it or swaps it for a visible symbol, and opens a tag only where the
 * colour changes. slice and wrappable are two calls of render that differ in where they stop and
 * how spaces are written. cellOf and columnAt count cells with the same cellsOf, so the positions
 * they give match what render draws.
 */
#include "LineMarkup.h"

#include "TextLines.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

// A tab takes TabCells cells and every other character one; render, cellOf and columnAt all count
// this way, so their cells agree.
int cellsOf(QChar c)
{
    return c == QLatin1Char('\t') ? TextLines::TabCells : 1;
}

// What is drawn for a character a text item would not draw as one cell of its own.
QChar visible(QChar c)
{
    const ushort code = c.unicode();
    if (code < 0x20)
        return QChar(0x2400 + code); // the control pictures: ␀ … ␟
    if (code == 0x7f)
        return QChar(0x2421);
    if (code >= 0x80 && code < 0xa0)
        return QChar(QChar::ReplacementCharacter);
    if (code == 0x2028 || code == 0x2029)
        return QChar(0x2424);
    // Zero-width and direction marks: one would hide, the other reorder what follows.
    if (c.category() == QChar::Other_Format)
        return QChar(0xb7);
    return c;
}

const char* colourTag(XmlLexer::Colour colour)
{
    switch (colour) {
    case XmlLexer::Tag:
        return "<font color=\"#0d47a1\">";
    case XmlLexer::AttributeName:
        return "<font color=\"#1b5e20\">";
    case XmlLexer::AttributeValue:
        return "<font color=\"#bf360c\">";
    case XmlLexer::Comment:
        return "<i>";
    case XmlLexer::Plain:
        break;
    }
    return "";
}

const char* colourEnd(XmlLexer::Colour colour)
{
    switch (colour) {
    case XmlLexer::Plain:
        return "";
    case XmlLexer::Comment:
        return "</i>";
    default:
        return "</font>";
    }
}

// Colours the characters of line, skipping those that end at or before firstCell and stopping
// at endCell or endColumn, and writes them as markup.
LineMarkup::Slice render(const QString& line, LineMarkup::From from, int firstCell, int endCell,
                         int endColumn, bool keepSpaces)
{
    XmlLexer::State state = from.state;
    XmlLexer::Colour colour = XmlLexer::Plain;
    int recolour = 0;
    int column = 0;
    int cell = from.cell;
    // A character is skipped only when it ends at or before firstCell, while the lexer state still
    // advances so the colours after it stay right; with from.cell 0, firstCell 2 and a leading tab
    // of 4 cells, the tab ends at 4, so it is kept and the slice starts at cell 0.
    while (column < line.size() && cell + cellsOf(line.at(column)) <= firstCell) {
        state = XmlLexer::step(state, line.at(column).unicode(), &colour, &recolour);
        cell += cellsOf(line.at(column));
        ++column;
    }
    LineMarkup::Slice slice;
    slice.column = column;
    slice.cell = cell;

    std::vector<XmlLexer::Colour> colours;
    int end = column;
    // Stops at whichever comes first: the end of the text, endColumn characters, or the cell
    // limit.
    for (; end < line.size() && end < endColumn && cell < endCell; ++end) {
        state = XmlLexer::step(state, line.at(end).unicode(), &colour, &recolour);
        // An opener is known to be one only at its last character.
        std::fill(colours.end() - std::min(recolour, int(colours.size())), colours.end(), colour);
        colours.push_back(colour);
        cell += cellsOf(line.at(end));
    }

    QString& out = slice.markup;
    out.reserve((end - column) * 2);
    XmlLexer::Colour open = XmlLexer::Plain;
    const QChar shownSpace = keepSpaces ? QChar(QChar::Nbsp) : QLatin1Char(' ');
    for (int i = column; i < end; ++i) {
        const XmlLexer::Colour wanted = colours[size_t(i - column)];
        // colourEnd of Plain is empty, so the first change writes only an opening tag, and a run
        // of one colour gets one tag pair.
        if (wanted != open) {
            out += QLatin1String(colourEnd(open));
            out += QLatin1String(colourTag(wanted));
            open = wanted;
        }
        const QChar c = line.at(i);
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case ' ':
            // slice asks for no-break spaces so a styled item keeps runs of spaces; wrappable asks
            // for plain spaces so the item may break there.
            out += shownSpace;
            break;
        case '\t':
            out += QString(TextLines::TabCells, QChar(QChar::Nbsp));
            break;
        default:
            // A pair is kept only when both halves lie inside the slice; a lone half, or one whose
            // partner is past end, becomes the replacement character.
            if (c.isHighSurrogate() && i + 1 < end && line.at(i + 1).isLowSurrogate()) {
                out += c;
                out += line.at(++i);
            } else if (c.isSurrogate()) {
                out += QChar(QChar::ReplacementCharacter);
            } else {
                out += visible(c);
            }
        }
    }
    // Closes whatever colour is still open after the last character.
    out += QLatin1String(colourEnd(open));
    return slice;
}

} // namespace

LineMarkup::Slice LineMarkup::slice(const QString& text, From from, int firstCell, int cellCount)
{
    // The text begins at from.cell, so no earlier cell can be asked for; only the cell limit ends
    // the slice, since endColumn is the text's length.
    firstCell = std::max(firstCell, from.cell);
    return render(text, from, firstCell, firstCell + std::max(cellCount, 0), int(text.size()),
                  true);
}

QString LineMarkup::wrappable(const QString& line, XmlLexer::State state, int maxColumns, bool cut)
{
    // Starts at cell 0 with no cell limit, so only maxColumns characters bound the markup.
    QString markup =
        render(line, From{0, state}, 0, std::numeric_limits<int>::max(), maxColumns, false).markup;
    // cut comes from a caller that passed only part of a longer line; the notice is added in
    // either case.
    if (cut || line.size() > maxColumns) {
        markup += QLatin1String("<font color=\"#757575\">") +
                  QCoreApplication::translate("LineMarkup",
                                              " … строка длиннее %L1 знаков показана не целиком")
                      .arg(maxColumns) +
                  QLatin1String("</font>");
    }
    return markup;
}

int LineMarkup::cellOf(const QString& text, From from, int column)
{
    // A column beyond the text counts the whole text; a negative one gives from.cell.
    column = std::clamp(column, 0, int(text.size()));
    int cell = from.cell;
    for (int i = 0; i < column; ++i)
        cell += cellsOf(text.at(i));
    return cell;
}

int LineMarkup::columnAt(const QString& text, From from, qreal cell)
{
    int drawn = from.cell;
    for (int i = 0; i < text.size(); ++i) {
        const int width = cellsOf(text.at(i));
        // A character is chosen while the cell lies before its middle: with from.cell 0 and text
        // "\tx" (tab 4 cells), cell 1.9 gives 0, cell 2 passes the tab, cell 4.3 is before 4.5 and
        // gives 1; past the end gives the text's length.
        if (cell < drawn + width / 2.0)
            return i;
        drawn += width;
    }
    return int(text.size());
}
