/*
 * Tests the layers under the file view. XmlLexer colours one character at a time, TextLines splits
 * raw bytes into lines and records the lexer state at each line start, and LineMarkup maps
 * character columns to drawn cells and builds markup. One data-driven case runs
 * XmlSchemaValidator, so Xerces is initialised before the first test and terminated after the
 * last. That case checks that a reported line number picks the row holding the faulty element.
 */
#include "validation/XmlSchemaValidator.h"
#include "viewer/LineMarkup.h"
#include "viewer/TextLines.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <xercesc/util/PlatformUtils.hpp>

namespace {

// One letter per colour, so that a case can spell out the colour of every character under its
// text: T tag, A attribute name, V quoted value, C comment, space for plain text.
QString coloursOf(const QString& text, XmlLexer::State state = XmlLexer::Start)
{
    // Indexed directly by the Colour value.
    static const char letters[] = " TAVC";
    QString classes;
    XmlLexer::Colour colour;
    int recolour;
    for (const QChar c : text) {
        // step returns the next state and the character's colour. It also sets recolour to how
        // many characters already written take that colour too. The loop repaints them, so a
        // construct recognised only after a few characters colours its opening as well.
        state = XmlLexer::step(state, c.unicode(), &colour, &recolour);
        for (int i = classes.size() - recolour; i < classes.size(); ++i)
            classes[i] = QLatin1Char(letters[colour]);
        classes += QLatin1Char(letters[colour]);
    }
    return classes;
}

// The text a styled-text item shows for some markup.
QString shown(QString markup)
{
    // Tags are removed first; then entities are decoded with &amp; last, so escaped entity text is
    // not decoded twice.
    markup.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    markup.replace(QLatin1String("&lt;"), QLatin1String("<"));
    markup.replace(QLatin1String("&gt;"), QLatin1String(">"));
    markup.replace(QLatin1String("&amp;"), QLatin1String("&"));
    markup.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return markup;
}

QStringList linesOf(const TextLines& lines)
{
    QStringList result;
    for (int row = 0; row < lines.count(); ++row)
        result.append(lines.line(row));
    return result;
}

} // namespace

class TestLineMarkup : public QObject
{
    Q_OBJECT

private slots:
    // Xerces must be initialised before any validator parses, and terminated only once after the
    // last test.
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    void colours_data();
    void colours();
    void statesAtLineStarts();
    void lineEnds_data();
    void lineEnds();
    void rowsAreTheCheckersLines_data();
    void rowsAreTheCheckersLines();
    void cellsAndColumns();
    void visibleSymbols();
    void wrappableIsCut();
};

void TestLineMarkup::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colours");

    // Spaces are plain, the attribute name takes its '=' too, and the closing '?>' is tag.
    QTest::newRow("declaration") << R"(<?xml version="1.0"?>)"
                                 << "TTTTT AAAAAAAAVVVVVTT";
    QTest::newRow("tags with digits and hyphens") << "<h1 dm-code='x'>a</h1>"
                                                  << "TTT AAAAAAAAVVVT TTTTT";
    QTest::newRow("empty element") << "<a/>"
                                   << "TTTT";
    // A '>' or '=' inside quotes stays part of the value.
    QTest::newRow("a value holds markup") << R"(<a b="c>d=e"/>)"
                                          << "TT AAVVVVVVVTT";
    QTest::newRow("comment") << "<a/><!-- x -->t"
                             << "TTTTCCCCCCCCCC ";
    QTest::newRow("two comments") << "<!--a--> <!--b-->"
                                  << "CCCCCCCC CCCCCCCC";
    // In '<!-->', the dashes belong to the opener and cannot also close it, so the rest of the
    // line stays comment.
    QTest::newRow("no comment end in <!-->") << "<!-->x"
                                             << "CCCCCC";
    // The CDATA delimiters colour as tag; the content between them is plain, markup or not.
    QTest::newRow("cdata") << "<![CDATA[<a>]]>"
                           << "TTTTTTTTT   TTT";
    QTest::newRow("processing instruction") << "<?pi a='b'?>"
                                            << "TTTT AAVVVTT";
    // Inside a DOCTYPE, everything is tag, spaces included, except the quoted system literal,
    // which is a value.
    QTest::newRow("doctype with entity") << R"(<!DOCTYPE a [<!ENTITY e SYSTEM "f.cgm">]>)"
                                         << R"(TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTVVVVVVVTTT)";
    // A '<' followed by a space colours only itself, and the text after it stays plain.
    QTest::newRow("stray less-than in text") << "a < b"
                                             << "  T  ";
}

void TestLineMarkup::colours()
{
    QFETCH(QString, text);
    QFETCH(QString, colours);
    QCOMPARE(coloursOf(text), colours);
}

// A construct that spans lines colours the next line from where the last one left off.
void TestLineMarkup::statesAtLineStarts()
{
    const TextLines lines = TextLines::index(QByteArray("<a/><!-- opened\n"
                                                        "inside\n"
                                                        "closed --><b\n"
                                                        "  c=\"d\n"
                                                        "e\">text</b>"));
    QCOMPARE(lines.count(), 5);
    // stateAt(row) is the lexer state at the row's start. Row 1 is all comment. Row 2 leaves the
    // comment after '-->' and opens <b. Row 3 has a plain indent, the name c=, then a value the
    // line end leaves open. Row 4 finishes the value with e".
    QCOMPARE(coloursOf(lines.line(1), lines.stateAt(1)), QString("CCCCCC"));
    QCOMPARE(coloursOf(lines.line(2), lines.stateAt(2)), QString("CCCCCCCCCCTT"));
    QCOMPARE(coloursOf(lines.line(3), lines.stateAt(3)), QString("  AAVV"));
    QCOMPARE(coloursOf(lines.line(4), lines.stateAt(4)), QString("VVT    TTTT"));
}

void TestLineMarkup::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QByteArray xml10 = "<?xml version=\"1.0\"?>";
    // This declaration uses single quotes, so the version must be read with either quote.
    const QByteArray xml11 = "<?xml version='1.1'?>";
    const QByteArray nel = "\xc2\x85";
    const QByteArray lineSeparator = "\xe2\x80\xa8";
    const QByteArray paragraphSeparator = "\xe2\x80\xa9";
    // A final line feed leaves an empty last line.
    QTest::newRow("line feed") << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("carriage return, line feed") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone carriage return")
        << QByteArray("a\rb\r\rc") << QStringList{"a", "b", "", "c"};
    // '\n\r' is two ends, a line feed and then a lone carriage return, not one pair, so an empty
    // line lies between.
    QTest::newRow("line feed, carriage return")
        << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // Which characters end a line depends on the declared version. Under 1.0, NEL, U+2028 and
    // U+2029 stay in the text.
    QTest::newRow("XML 1.0: NEL, U+2028, U+2029 are text")
        << xml10 + "a" + nel + "b" + lineSeparator + "c" + paragraphSeparator + "d"
        << QStringList{xml10 + "a\u0085b\u2028c\u2029d"};
    QTest::newRow("XML 1.1: NEL and U+2028 end lines, U+2029 does not")
        << xml11 + "a" + nel + "b" + lineSeparator + "c" + paragraphSeparator + "d"
        << QStringList{xml11 + "a", "b", "c\u2029d"};
    // A carriage return followed by NEL is one line end in 1.1, as CR LF is.
    QTest::newRow("XML 1.1: carriage return and NEL")
        << xml11 + "\r" + nel + "b" << QStringList{xml11, "b"};
    QTest::newRow("no line end") << QByteArray("<a/>") << QStringList{"<a/>"};
}

void TestLineMarkup::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(linesOf(TextLines::index(bytes)), lines);
}

// The row that shows a diagnostic's line is the line the checker counted, whatever ends the
// lines before it.
void TestLineMarkup::rowsAreTheCheckersLines_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("lineEnd");

    // Two versions times seven line ends give fourteen rows.
    for (const QString version : {"1.0", "1.1"}) {
        const QList<QPair<const char*, QString>> ends{
            {"LF", "\n"},           {"CRLF", "\r\n"},     {"CR", "\r"},        {"NEL", "\u0085"},
            {"CR NEL", "\r\u0085"}, {"U+2028", "\u2028"}, {"U+2029", "\u2029"}};
        for (const auto& end : ends) {
            QTest::addRow("XML %s, %s", qPrintable(version), end.first) << version << end.second;
        }
    }
}

void TestLineMarkup::rowsAreTheCheckersLines()
{
    QFETCH(QString, version);
    QFETCH(QString, lineEnd);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString schema = dir.filePath("s.xsd");
    QFile schemaFile(schema);
    QVERIFY(schemaFile.open(QIODevice::WriteOnly));
    // The schema lets dmodule hold only a elements, so <bad/> is invalid.
    schemaFile.write(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="dmodule"><xs:complexType><xs:sequence>
<xs:element name="a" type="xs:string" maxOccurs="unbounded"/>
</xs:sequence></xs:complexType></xs:element></xs:schema>)");
    schemaFile.close();

    // The line end under test appears twice before <bad/>: inside the first a's text and between
    // the two a elements. Every other line ends with '\n'.
    const QString text = QStringLiteral("<?xml version=\"%1\"?>\n<dmodule>\n<a>x%2y</a>%2"
                                        "<a>z</a>\n<bad/>\n</dmodule>\n")
                             .arg(version, lineEnd);
    const QByteArray bytes = text.toUtf8();
    const QString document = dir.filePath("d.xml");
    QFile documentFile(document);
    QVERIFY(documentFile.open(QIODevice::WriteOnly));
    documentFile.write(bytes);
    documentFile.close();

    XmlSchemaValidator validator;
    validator.setSchema(schema);
    QVERIFY(!validator.validate(document));
    // The first diagnostic of the element that does not belong, at its start tag.
    const QVector<Finding>& errors = validator.getErrors();
    const auto bad = std::find_if(errors.begin(), errors.end(), [](const Finding& error) {
        return error.getOriginalMsg().contains(QLatin1String("'bad'"));
    });
    QVERIFY(bad != errors.end());
    // The checker counts lines from 1, rows from 0.
    const int reported = int(bad->getLine());

    const TextLines lines = TextLines::index(bytes);
    // The row at reported - 1 must hold <bad/>; on failure, the message shows which row was
    // picked.
    QVERIFY(reported >= 1 && reported <= lines.count());
    QVERIFY2(
        lines.line(reported - 1).contains("<bad/>"),
        qPrintable(
            QStringLiteral("line %1 is row \"%2\"").arg(reported).arg(lines.line(reported - 1))));
}

void TestLineMarkup::cellsAndColumns()
{
    // A tab, '<a>', a tab and a Cyrillic letter: six columns.
    const QString line = QStringLiteral("\t<a>\tб");
    // Default marks count from the line's start.
    const LineMarkup::From marks;
    // A slice asked to start inside a tab starts at the tab.
    const LineMarkup::Slice slice = LineMarkup::slice(line, marks, 2, 100);
    QCOMPARE(slice.cell, 0);
    QCOMPARE(slice.column, 0);
    // Each tab takes four cells here: columns 0, 1, 4, 5 and 6 start at cells 0, 4, 7, 11 and 12.
    // The second tab runs from cell 7 to 11, not to a stop at 8. The mapping must hold in both
    // directions.
    const QList<QPair<int, int>> columnsAndCells{{0, 0}, {1, 4}, {4, 7}, {5, 11}, {6, 12}};
    for (const auto& pair : columnsAndCells) {
        QCOMPARE(LineMarkup::cellOf(line, marks, pair.first), pair.second);
        QCOMPARE(LineMarkup::columnAt(line, marks, pair.second), pair.first);
    }
    // The nearer boundary of a tab.
    QCOMPARE(LineMarkup::columnAt(line, marks, 1.9), 0);
    QCOMPARE(LineMarkup::columnAt(line, marks, 2.1), 1);
}

// Every character is drawn as one cell: nothing that breaks, hides or reverses the line.
void TestLineMarkup::visibleSymbols()
{
    // A control character, line and paragraph separators, NEL, a right-to-left override, a
    // zero-width space and a lone surrogate, followed by characters that need escaping.
    const QString line = QStringLiteral("a\u0001b\u2028c\u2029d\u0085e\u202Ef\u200Bg") +
                         QChar(0xd800) + QStringLiteral("h<i>&");
    const QString markup = LineMarkup::slice(line, LineMarkup::From(), 0, 100).markup;
    const QString text = shown(markup);
    // The shown text has exactly one character per source character. Each special character was
    // therefore replaced by one visible symbol, not dropped or expanded.
    QCOMPARE(text.size(), line.size());
    for (const QChar c : {QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x202e), QChar(0x200b),
                          QChar(0xd800), QChar(0x01)}) {
        QVERIFY2(!text.contains(c), qPrintable(QString::number(c.unicode(), 16)));
    }
    // '<', '>' and '&' are escaped in the markup and come back unchanged.
    QVERIFY(text.endsWith("h<i>&"));
}

void TestLineMarkup::wrappableIsCut()
{
    const QString line = QString(50, QLatin1Char('x'));
    // A line that fits the limit of 50 comes back unchanged, with no markup.
    QCOMPARE(LineMarkup::wrappable(line, XmlLexer::Start, 50, false), line);
    const QString cut = LineMarkup::wrappable(line, XmlLexer::Start, 20, false);
    // Over the limit, the first 20 characters are kept and a font-tagged marker follows them.
    QVERIFY(cut.startsWith(QString(20, QLatin1Char('x')) + "<font"));
    QVERIFY(cut.contains(QStringLiteral("не целиком")));
    // A piece of a longer line says so as well.
    QVERIFY(LineMarkup::wrappable(line, XmlLexer::Start, 50, true).contains("не целиком"));
}

QTEST_MAIN(TestLineMarkup)
#include "tst_linemarkup.moc"
