/*
 * Tests an XML syntax highlighter on a QTextDocument. Each case loads text, attaches a highlighter
 * parented to the document, forces a rehighlight, and turns each block's layout format ranges into
 * one letter per character for a direct string comparison. Further cases check the comment state
 * carried between separately highlighted pieces, and the HTML that toHtml() exports: one body line
 * per source line, the same colours, and the document's text and formats left unchanged.
 */
#include "viewer/XmlSyntaxHighlighter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

// One letter per colour class, so that a case can spell out the expected colour of every
// character under its text.
QChar classOf(const QTextCharFormat& format)
{
    // Characters with no foreground brush get no colour class and show as a blank.
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return QLatin1Char(' ');
    const QColor color = format.foreground().color();
    if (color == QColor(QStringLiteral("#0D47A1")))
        return QLatin1Char('T');
    if (color == QColor(QStringLiteral("#1B5E20")))
        return QLatin1Char('A');
    if (color == QColor(QStringLiteral("#BF360C")))
        return QLatin1Char('V');
    // Comments need both black and italic. Black without italics falls through to '?'.
    if (color == QColor(Qt::black) && format.fontItalic())
        return QLatin1Char('C');
    // Any other colour gives '?', so an unexpected format shows in the failure output.
    return QLatin1Char('?');
}

QString classesOfBlock(const QTextBlock& block)
{
    // The string starts all blank, and later ranges overwrite earlier ones where they overlap.
    // Ranges running past the text are cut off.
    QString classes(block.text().size(), QLatin1Char(' '));
    const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange& range : ranges) {
        for (int i = range.start; i < range.start + range.length && i < classes.size(); ++i)
            classes[i] = classOf(range.format);
    }
    return classes;
}

// The text of one HTML line as a reader sees it: tags and comments dropped, entities resolved.
QString visibleText(QString htmlLine)
{
    // Markup is removed before entities are decoded, and &amp; is decoded last. Otherwise an
    // escaped "&amp;lt;" would turn into "<" rather than the "&lt;" a reader sees.
    htmlLine.remove(QRegularExpression(QStringLiteral("<!--[^>]*-->|<[^>]*>")));
    htmlLine.replace(QLatin1String("&lt;"), QLatin1String("<"));
    htmlLine.replace(QLatin1String("&gt;"), QLatin1String(">"));
    htmlLine.replace(QLatin1String("&quot;"), QLatin1String("\""));
    htmlLine.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return htmlLine;
}

} // namespace

class TestXmlSyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void piecesCarryTheCommentState_data();
    void piecesCarryTheCommentState();
    void htmlHasOneLinePerSourceLine_data();
    void htmlHasOneLinePerSourceLine();
    void htmlCarriesColoursAndLeavesSourceAlone();
};

void TestXmlSyntaxHighlighter::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // T tag, A attribute name, V attribute value, C comment, blank: no colour.
    QTest::newRow("declaration") << R"(<?xml version="1.0"?>)"
                                 << "TTTTT AAAAAAAAVVVVVTT";
    QTest::newRow("digit after name") << "<h1>x</h1>"
                                      << "   T     T";
    QTest::newRow("hyphen in element name") << R"(<dm-code a="b"/></dm-code>)"
                                            << "TTT      AAVVVTT         T";
    QTest::newRow("hyphen in attribute name") << R"(<a xml-lang="ru">)"
                                              << "TT     AAAAAVVVVT";
    // Each '\n' in the expected string separates blocks. The comment's colour carries from the
    // opener in block 1 through to "-->" in block 4.
    QTest::newRow("comment over four lines") << "<a><!-- x\nmid one\nmid two\nend -->b=<c>"
                                             << "TTTCCCCCC\nCCCCCCC\nCCCCCCC\nCCCCCCCAATTT";
    QTest::newRow("opener closed by its own dashes") << "<!--><a>"
                                                     << "CCCCCTTT";
    QTest::newRow("two comments on a line") << "<!--a--><b><!--c-->"
                                            << "CCCCCCCCTTTCCCCCCCC";
    QTest::newRow("markup inside values") << R"(<e v="x>a=y" w='q'>)"
                                          << "TT AAVVVVVVV AAVVVT";
    // An unclosed comment colours the rest of the document, including the later tag.
    QTest::newRow("unterminated comment at the end") << "<a/><!-- open\n<b>"
                                                     << "TTTTCCCCCCCCC\nCCC";
    QTest::newRow("closing and namespaced tags") << "<xs:e>t</xs:e>"
                                                 << "TTTTTT TTTTTTT";
}

void TestXmlSyntaxHighlighter::colours()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QTextDocument document;
    document.setPlainText(text);
    // The highlighter is deleted together with the document that parents it.
    auto* highlighter = new XmlSyntaxHighlighter(&document);
    // Attaching to a document only schedules highlighting, so formats are applied here before they
    // are read.
    highlighter->rehighlight();

    QStringList actual;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        actual.append(classesOfBlock(block));
    QCOMPARE(actual.join(QLatin1Char('\n')), expected);
}

void TestXmlSyntaxHighlighter::piecesCarryTheCommentState_data()
{
    QTest::addColumn<bool>("startsInComment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("endsInComment");

    // startsInComment makes the first block begin inside a comment, as if an earlier piece had
    // left one open. endsInComment reports whether the last block ends inside one.
    QTest::newRow("closed in the piece") << true << "a -->\n<b>"
                                         << "CCCCC\nTTT" << false;
    QTest::newRow("open over the piece") << true << "a\n<b>"
                                         << "C\nCCC" << true;
    QTest::newRow("opened in the piece") << false << "<b>\n<!-- x"
                                         << "TTT\nCCCCCC" << true;
    QTest::newRow("no comment") << false << "<b>\n</b>"
                                << "TTT\nTTTT" << false;
}

void TestXmlSyntaxHighlighter::piecesCarryTheCommentState()
{
    QFETCH(bool, startsInComment);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, endsInComment);

    QTextDocument document;
    document.setPlainText(text);
    auto* highlighter = new XmlSyntaxHighlighter(&document);
    // This must be set before the rehighlight for the first block to pick it up.
    highlighter->setStartsInComment(startsInComment);
    highlighter->rehighlight();

    QStringList actual;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        actual.append(classesOfBlock(block));
    QCOMPARE(actual.join(QLatin1Char('\n')), expected);
    QCOMPARE(highlighter->endsInComment(), endsInComment);
}

void TestXmlSyntaxHighlighter::htmlHasOneLinePerSourceLine_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one line") << QStringList{R"(<a b="1">x &amp; y</a>)"};
    QTest::newRow("three lines, middle empty") << QStringList{"<a>", "", "</a>"};
    QStringList many{R"(<?xml version="1.0" encoding="UTF-8"?>)", "<root>"};
    for (int i = 0; i < 300; ++i) {
        // The list holds 302 lines: the declaration, the root, 300 items with every seventh a
        // comment, and the closing tag. The raw "<" in "a < b" must come back from visibleText()
        // unchanged.
        many.append(i % 7 == 0 ? QStringLiteral("\t<!-- note %1 -->").arg(i)
                               : QStringLiteral("\t<item n=\"%1\">a < b</item>").arg(i));
    }
    many.append("</root>");
    QTest::newRow("more than 300 lines") << many;
}

void TestXmlSyntaxHighlighter::htmlHasOneLinePerSourceLine()
{
    QFETCH(QStringList, lines);

    QTextDocument document;
    document.setPlainText(lines.join(QLatin1Char('\n')));
    auto* highlighter = new XmlSyntaxHighlighter(&document);
    highlighter->rehighlight();
    const QString html = highlighter->toHtml();

    // Lines are separated by raw newlines rather than kept in a pre block, which lets the body be
    // compared line by line.
    QVERIFY(!html.contains(QLatin1String("<pre")));
    QVERIFY(!html.contains(QLatin1String("</pre>")));
    const QStringList htmlLines = html.split(QLatin1Char('\n'));
    int header = 0;
    while (header < htmlLines.size() && !htmlLines.at(header).contains(QLatin1String("</head>")))
        ++header;
    QVERIFY2(header < htmlLines.size(), "no end of the header");
    // The header ends on the line that also opens the body, so the body's first source line starts
    // right after it.
    QVERIFY(htmlLines.at(header).contains(QLatin1String("<body>")));

    const QStringList body = htmlLines.mid(header + 1);
    QCOMPARE(body.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(visibleText(body.at(i)), lines.at(i));
    // The closing tags share the last source line rather than adding a line of their own.
    QVERIFY(body.last().endsWith(QLatin1String("</body></html>")));
}

void TestXmlSyntaxHighlighter::htmlCarriesColoursAndLeavesSourceAlone()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("<a x=\"1\"><!-- c --></a>"));
    auto* highlighter = new XmlSyntaxHighlighter(&document);
    highlighter->rehighlight();
    const QString before = classesOfBlock(document.begin());

    const QString html = highlighter->toHtml();
    // The export writes the colours in lower case and escapes '<', '>' and '"' inside the spans.
    QVERIFY(html.contains(QLatin1String("color:#0d47a1;\">&lt;a</span>")));
    QVERIFY(html.contains(QLatin1String("color:#1b5e20;\">x=</span>")));
    QVERIFY(html.contains(QLatin1String("color:#bf360c;\">&quot;1&quot;</span>")));
    QVERIFY(html.contains(QLatin1String("font-style:italic; color:#000000;\">&lt;!-- c --&gt;")));

    // Exporting changes neither the text, nor the block's own character format, nor the
    // highlighting of the document.
    QCOMPARE(document.toPlainText(), QStringLiteral("<a x=\"1\"><!-- c --></a>"));
    QCOMPARE(document.begin().charFormat(), QTextCharFormat());
    QCOMPARE(classesOfBlock(document.begin()), before);
}

QTEST_MAIN(TestXmlSyntaxHighlighter)
#include "tst_xmlsyntaxhighlighter.moc"
