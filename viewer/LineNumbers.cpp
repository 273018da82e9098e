/*
 * Paints the line-number gutter beside a text view: each visible row gets its number right-aligned
 * in one fixed font, and the row of the error, of a selection or of the cursor is filled. The
 * scroll offset, row height and line count decide which rows are drawn. Cursor and selection
 * arrive as character positions in the text document of m_textEdit and become 1-based line numbers
 * by walking that document with a cursor, one Down move per line. A changed selection flag, or a
 * cursor that lands on another line, repaints.
 */
#include "LineNumbers.h"

#include <QImage>
#include <QPainter>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr int IconSize = 16;
constexpr int IconX = 8;
constexpr int NumberMargin = 2;

// Numbers are measured and drawn in this one font, so that they end at the right edge.
QFont numberFont()
{
    // m_fm is built from this font in the constructor, so the widths measured in paint are those
    // of the text drawn.
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

LineNumbers::LineNumbers(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_selectionColor(QStringLiteral("#b2d7ff"))
    , m_font(numberFont())
    , m_fm(m_font)
{}

void LineNumbers::setScrollY(int scrollY)
{
    if (scrollY == m_scrollY)
        return;
    m_scrollY = scrollY;
    emit scrollYChanged();
}

void LineNumbers::setCursorPosition(int cursorPosition)
{
    if (cursorPosition == m_cursorPosition)
        return;
    m_cursorPosition = cursorPosition;
    emit cursorPositionChanged(cursorPosition);
    // Repaints only when the cursor has moved to another line, not on every position change.
    checkCursorLine();
}

void LineNumbers::setHasSelection(bool hasSelection)
{
    if (hasSelection == m_hasSelection)
        return;
    m_hasSelection = hasSelection;
    emit hasSelectionChanged();
    update();
}

QTextDocument* LineNumbers::textDocument() const
{
    return m_textEdit ? m_textEdit->textDocument() : nullptr;
}

int LineNumbers::findCursorLine(int cursorPosition) const
{
    QTextDocument* document = textDocument();
    if (!document)
        return 0;
    QTextCursor target(document);
    // characterCount() - 1 is the last position a cursor can take, so any input, negative or too
    // large, lands inside the document.
    target.setPosition(std::clamp(cursorPosition, 0, document->characterCount() - 1));
    target.movePosition(QTextCursor::StartOfLine);

    QTextCursor walker(document);
    int line = 1;
    // The walk costs one move per line above the target, done again on each call.
    while (walker.position() != target.position()) {
        // Down stops moving on the last line; a position it cannot reach ends the walk there.
        if (!walker.movePosition(QTextCursor::Down))
            break;
        ++line;
    }
    return line;
}

void LineNumbers::checkCursorLine()
{
    if (!textDocument())
        return;
    const int line = findCursorLine(m_cursorPosition);
    if (line == m_cursorLine)
        return;
    m_cursorLine = line;
    update();
}

QPair<int, int> LineNumbers::getSelectionRange() const
{
    if (!m_hasSelection)
        return {0, 0};
    // Both ends use the same line counting as the cursor, so paint can compare them with row
    // numbers directly.
    return {findCursorLine(m_selectionStart), findCursorLine(m_selectionEnd)};
}

void LineNumbers::paint(QPainter* painter)
{
    // Before the text view has laid out any text there is no row height to divide by.
    if (!(m_lineHeight > 0))
        return;
    static const QString iconPath = QStringLiteral(":/icons/triangle_exclamation.png");
    static const QColor errorBackground(QStringLiteral("#ef5350"));
    static const QColor errorNumber(QStringLiteral("#fff"));
    static const QColor selectionBackground(QStringLiteral("#b2d7ff"));
    static const QColor numberColor(QStringLiteral("#666666"));

    const int first = int(m_scrollY / m_lineHeight);
    const int rowHeight = int(std::lround(m_lineHeight));
    // rest is how many pixels of the top row are scrolled out; with row height 20 and scrollY 50,
    // first is 2, rest 10, and rows are drawn from y = -10.
    const int rest = m_scrollY < 1 || rowHeight == 0 ? 0 : m_scrollY % rowHeight;
    // One row more than fits covers a row cut at the bottom; the line count caps it.
    const int last = std::min(int(height() / m_lineHeight) + first + 1, m_lineCount);
    const QPair<int, int> selection = getSelectionRange();

    for (int i = 0; i < last - first; ++i) {
        const int number = i + first + 1;
        const QString text =
            number > 9 ? QString::number(number) : QStringLiteral("0%1").arg(number);
        const qreal textWidth = m_fm.horizontalAdvance(text);
        const qreal y = m_lineHeight * i - rest;
        const QRectF textRect(width() - textWidth - NumberMargin, y, textWidth, m_lineHeight);
        const QRectF rowRect(0, y, width(), m_lineHeight);

        QColor textColor = numberColor;
        // The error row wins over a selection, and a selection over the cursor row.
        if (number == m_errorLine) {
            painter->fillRect(rowRect, errorBackground);
            painter->drawImage(QRectF(IconX, y + (m_lineHeight - IconSize) / 2, IconSize, IconSize),
                               QImage(iconPath));
            textColor = errorNumber;
        } else if (m_hasSelection && selection.first <= number && number <= selection.second) {
            painter->setPen(m_selectionColor);
            painter->drawRect(rowRect);
            painter->fillRect(rowRect, selectionBackground);
        } else if (number == m_cursorLine) {
            painter->setPen(Qt::lightGray);
            painter->drawRect(rowRect);
            painter->fillRect(rowRect, Qt::lightGray);
        }
        // Font and pen are set again for each row because the highlight branches change the pen.
        painter->setFont(m_font);
        painter->setPen(textColor);
        painter->drawText(textRect, text, QTextOption());
    }
}
