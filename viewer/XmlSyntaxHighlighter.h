#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

// Colours XML text: tags, attribute names, quoted values and comments, including comments that
// span several lines. Also exports the coloured document as HTML, one line per source line.
class XmlSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit XmlSyntaxHighlighter(QTextDocument* parent);

    QString toHtml();

    // A text coloured piece by piece: the first block may continue a comment that an earlier
    // piece left open, and the last block tells whether it leaves one open.
    void setStartsInComment(bool inComment) { m_startsInComment = inComment; }
    bool endsInComment() const;

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    QVector<HighlightingRule> highlightingRules;
    QRegExp commentStartExpression;
    QRegExp commentEndExpression;
    QTextCharFormat tagFormat;
    QTextCharFormat attributeFormat;
    QTextCharFormat attributeContentFormat;
    QTextCharFormat commentFormat;
    bool m_startsInComment = false;
};
