/*
 * Declares a painted QML item for the gutter, whose paint draws from state that QML pushes in:
 * scroll offset, cursor position, selection flag and bounds, line count, line height, selection
 * colour and error line. Only scrollY, cursorPosition and hasSelection have setters and change
 * signals; the other properties are written straight into their fields, and this class sends no
 * signal for them.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPair>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickTextDocument>

// The gutter beside the document view: line numbers of the visible rows, the error line in red
// with a warning icon, the rows of the selection and the row of the text cursor.
class LineNumbers : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int scrollY READ scrollY WRITE setScrollY NOTIFY scrollYChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection WRITE setHasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(QQuickTextDocument* textEdit MEMBER m_textEdit)
    Q_PROPERTY(int lineCount MEMBER m_lineCount)
    Q_PROPERTY(float lineHeight MEMBER m_lineHeight)
    Q_PROPERTY(int selectionStart MEMBER m_selectionStart)
    Q_PROPERTY(int selectionEnd MEMBER m_selectionEnd)
    Q_PROPERTY(QColor selectionColor MEMBER m_selectionColor)
    Q_PROPERTY(int errorLine MEMBER m_errorLine)

public:
    explicit LineNumbers(QQuickItem* parent = nullptr);

    int scrollY() const { return m_scrollY; }
    void setScrollY(int scrollY);
    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int cursorPosition);
    bool hasSelection() const { return m_hasSelection; }
    void setHasSelection(bool hasSelection);

    int findCursorLine(int cursorPosition) const;
    void checkCursorLine();
    QPair<int, int> getSelectionRange() const;

    void paint(QPainter* painter) override;

signals:
    void scrollYChanged();
    void cursorPositionChanged(int cursorPosition);
    void hasSelectionChanged();

private:
    QTextDocument* textDocument() const;

    int m_lineCount = 0;
    int m_scrollY = 0;
    float m_lineHeight = 0.0f;
    int m_cursorPosition = 0;
    int m_cursorLine = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    // A QPointer becomes null when the QQuickTextDocument it tracks is destroyed, so it must be
    // checked for null before each use.
    QPointer<QQuickTextDocument> m_textEdit;
    bool m_hasSelection = false;
    QColor m_selectionColor;
    // Const members, so the font and its metrics can only be set in the constructor's initializer
    // list; m_fm is declared after m_font and so is built after it.
    const QFont m_font;
    const QFontMetricsF m_fm;
    int m_errorLine = -1;
};
