/*
 * A regex-based QSyntaxHighlighter for XML, plus an HTML export that keeps its colours.
 * highlightBlock applies three patterns for tags, attribute names and quoted values, then lays
 * comment formatting over them and carries an open comment from block to block in the block state.
 * The first block takes its comment state from m_startsInComment, so pieces of a text can be
 * chained through endsInComment. toHtml writes the highlighter's layout formats into a copy as
 * character formats and exports that copy.
 */
#include "XmlSyntaxHighlighter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// Values for the block user state; Qt reports -1 for a block that was never given one.
enum BlockState { OutsideComment = 0, InsideComment = 1 };

QTextCharFormat foregroundFormat(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color, Qt::SolidPattern));
    return format;
}

} // namespace

XmlSyntaxHighlighter::XmlSyntaxHighlighter(QTextDocument* parent)
    : QSyntaxHighlighter(parent)
    , commentStartExpression(QStringLiteral("<!--"))
    , commentEndExpression(QStringLiteral("-->"))
    , tagFormat(foregroundFormat(QColor(QStringLiteral("#0D47A1"))))
    , attributeFormat(foregroundFormat(QColor(QStringLiteral("#1B5E20"))))
    , attributeContentFormat(foregroundFormat(QColor(QStringLiteral("#BF360C"))))
    , commentFormat(foregroundFormat(Qt::black))
{
    commentFormat.setFontItalic(true);
    // The rules run in this order and later formats overwrite earlier ones, so a > inside a quoted
    // value ends up in the value colour, and comments, applied last, override all three. Each
    // pattern matches at least one character, so the search loop always moves forward.
    highlightingRules = {
        {QRegExp(QStringLiteral(R"((<[a-zA-Z:]+\b|<\?[a-zA-Z:]+\b|\?>|>|/>|</[a-zA-Z:]+>))")),
         tagFormat},
        {QRegExp(QStringLiteral("[a-zA-Z:]+=")), attributeFormat},
        {QRegExp(QStringLiteral(R"(("[^"]*"|'[^']*'))")), attributeContentFormat},
    };
}

void XmlSyntaxHighlighter::highlightBlock(const QString& text)
{
    for (const HighlightingRule& rule : qAsConst(highlightingRules)) {
        // A copy, because indexIn stores the match in the expression and the rule is const.
        QRegExp expression(rule.pattern);
        int index = expression.indexIn(text);
        while (index >= 0) {
            const int length = expression.matchedLength();
            setFormat(index, length, rule.format);
            index = expression.indexIn(text, index + length);
        }
    }
    // Changed to InsideComment below only if a comment is still open at the end of the block.
    setCurrentBlockState(OutsideComment);

    // The closing marker is searched from the opener itself, so "<!-->" closes at once.
    const bool firstBlock = !currentBlock().previous().isValid();
    const bool inComment = firstBlock ? m_startsInComment : previousBlockState() == InsideComment;
    int start = inComment ? 0 : commentStartExpression.indexIn(text);
    while (start >= 0) {
        const int end = commentEndExpression.indexIn(text, start);
        int length;
        if (end < 0) {
            setCurrentBlockState(InsideComment);
            length = text.length() - start;
        } else {
            // Example: in a <!-- b --> c, start 2 and end 9 give a length of 9 + 3 - 2 = 10, and
            // the next search begins at 12.
            length = end + commentEndExpression.matchedLength() - start;
        }
        setFormat(start, length, commentFormat);
        start = commentStartExpression.indexIn(text, start + length);
    }
}

bool XmlSyntaxHighlighter::endsInComment() const
{
    return document()->lastBlock().userState() == InsideComment;
}

QString XmlSyntaxHighlighter::toHtml()
{
    QTextDocument* source = document();
    QTextCursor cursor(source);
    cursor.select(QTextCursor::Document);

    // The colours live in the block layouts, which the exporter ignores; they are copied into
    // character formats of a private copy so that the export carries them.
    auto copy = std::make_unique<QTextDocument>();
    QTextCursor copyCursor(copy.get());
    copyCursor.insertFragment(cursor.selection());

    const int selectionStart = cursor.selectionStart();
    // characterCount counts the paragraph separator that ends every QTextDocument; copyEnd leaves
    // it out.
    const int copyEnd = copy->characterCount() - 1;
    const QTextBlock lastBlock = source->findBlock(cursor.selectionEnd());
    for (QTextBlock block = source->findBlock(selectionStart); block.isValid();
         block = block.next()) {
        const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange& range : ranges) {
            // Format ranges are relative to their block: a block at 120 with a range from 5 of
            // length 3 covers copy positions 125 to 128, since selectionStart is 0 for a
            // whole-document selection.
            const int start = block.position() + range.start - selectionStart;
            const int end = start + range.length;
            if (end <= 0 || start >= copyEnd)
                continue;
            copyCursor.setPosition(std::max(start, 0));
            copyCursor.setPosition(std::min(end, copyEnd), QTextCursor::KeepAnchor);
            copyCursor.setCharFormat(range.format);
        }
        if (block == lastBlock)
            break;
    }

    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);

    copyCursor.select(QTextCursor::Document);
    QTextBlockFormat blockFormat = copyCursor.blockFormat();
    // QTextDocument exports non-breakable blocks as pre elements, and their opening and closing
    // tags are removed below.
    blockFormat.setNonBreakableLines(true);
    copyCursor.setBlockFormat(blockFormat);

    QString html = QTextDocumentFragment(copyCursor).toHtml(QByteArray());
    copy.reset();

    html.remove(QRegExp(QStringLiteral("<pre style[^>]*>")));
    html.remove(QRegExp(QStringLiteral("<\\/pre>")));
    return html;
}
