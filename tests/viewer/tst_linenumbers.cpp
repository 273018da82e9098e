/*
 * Tests a line-number gutter by painting it into an image and reading its pixels. Before each
 * test, init() fills a text-edit fixture with 30 lines and attaches a fresh LineNumbers to that
 * document through its properties. Each test sets properties, calls paint() to render the gutter
 * at a given height into a transparent image, and then samples row backgrounds at x = 1 or looks
 * for ink. cleanup() destroys the gutter before the view that owns the document the gutter points
 * at.
 */
#include "TextEditFixture.h"
#include "viewer/LineNumbers.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// The expected backgrounds of an error row, a selected row and the cursor's row. selectionRow is
// also the gutter's default selectionColor, which setters() checks.
const QColor errorRow(QStringLiteral("#ef5350"));
const QColor selectionRow(QStringLiteral("#b2d7ff"));
const QColor cursorRow(Qt::lightGray);
constexpr int gutterWidth = 60;
// Row r spans y = 20r to 20r + 19, so its middle, where the backgrounds are sampled, is 20r + 10.
constexpr float lineHeight = 20;

QColor rowBackground(const QImage& image, int y)
{
    // Column 1 lies left of the icon at x = 8 and of the numbers, so it shows only the row's
    // background.
    return image.pixelColor(1, y);
}

// The background of each painted row, sampled at the row's middle, left of the icon.
QVector<QColor> rowBackgrounds(const QImage& image, int rows)
{
    QVector<QColor> colors;
    for (int row = 0; row < rows; ++row)
        colors.append(rowBackground(image, int(row * lineHeight + lineHeight / 2)));
    return colors;
}

// True as soon as one pixel of the area, clipped to the image, differs from the background. An
// area wholly outside the image gives false.
bool hasInk(const QImage& image, const QRect& area, const QColor& background)
{
    for (int y = std::max(area.top(), 0); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = std::max(area.left(), 0); x <= area.right() && x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

// A pixel counts as solid at alpha 128 or more, so faint antialiased edges of a glyph do not move
// the measured edge. This only works on the transparent fill that paint() leaves.
bool solidInColumn(const QImage& image, int x, int top, int height)
{
    for (int y = std::max(top, 0); y < top + height && y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) >= 128)
            return true;
    }
    return false;
}

// The last column in the row band that holds a solid pixel of a number, or -1.
int rightmostInk(const QImage& image, int top, int height)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        if (solidInColumn(image, x, top, height))
            return x;
    }
    return -1;
}

// The first such column, or the image's width.
int leftmostInk(const QImage& image, int top, int height)
{
    for (int x = 0; x < image.width(); ++x) {
        if (solidInColumn(image, x, top, height))
            return x;
    }
    return image.width();
}

} // namespace

class TestLineNumbers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setters();
    void cursorLine_data();
    void cursorLine();
    void paintedRows_data();
    void paintedRows();
    void errorRowWithIcon();
    void errorRowWinsOverSelectionAndCursor();
    void selectionRows();
    void cursorRowAfterTheCursorMoves();
    void halfLineScrolled();
    void numbersEndAtTheRightEdge_data();
    void numbersEndAtTheRightEdge();
    void nothingWithoutLineHeight_data();
    void nothingWithoutLineHeight();

private:
    QImage paint(int height);

    // Recreated by init() for every test function, so no property set by one test reaches the
    // next.
    std::unique_ptr<TextEditFixture> m_view;
    std::unique_ptr<LineNumbers> m_gutter;
};

void TestLineNumbers::init()
{
    m_view = std::make_unique<TextEditFixture>();
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines.append(QStringLiteral("line %1 of the text").arg(i));
    m_view->document()->textDocument()->setPlainText(lines.join(QLatin1Char('\n')));
    m_gutter = std::make_unique<LineNumbers>();
    // The gutter reads cursor lines and selection positions from this document, and lineCount must
    // agree with its 30 blocks.
    m_gutter->setProperty("textEdit", QVariant::fromValue(m_view->document()));
    m_gutter->setProperty("lineCount", 30);
    m_gutter->setProperty("lineHeight", lineHeight);
}

void TestLineNumbers::cleanup()
{
    // The gutter goes first because it still refers to the fixture's document.
    m_gutter.reset();
    m_view.reset();
}

QImage TestLineNumbers::paint(int height)
{
    // The item's size must match the image, because the gutter lays out its rows over this height.
    m_gutter->setSize(QSizeF(gutterWidth, height));
    QImage image(gutterWidth, height, QImage::Format_ARGB32_Premultiplied);
    // Unpainted pixels read as Qt::transparent, which the background and ink checks compare
    // against.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_gutter->paint(&painter);
    painter.end();
    return image;
}

void TestLineNumbers::setters()
{
    QSignalSpy scrolled(m_gutter.get(), &LineNumbers::scrollYChanged);
    m_gutter->setScrollY(40);
    m_gutter->setScrollY(40);
    // An unchanged value emits nothing: two equal calls give one signal.
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(m_gutter->property("scrollY").toInt(), 40);

    QSignalSpy moved(m_gutter.get(), &LineNumbers::cursorPositionChanged);
    m_gutter->setCursorPosition(7);
    m_gutter->setCursorPosition(7);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 7);

    QSignalSpy selected(m_gutter.get(), &LineNumbers::hasSelectionChanged);
    m_gutter->setHasSelection(true);
    m_gutter->setHasSelection(true);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(m_gutter->hasSelection(), true);

    // By default no line is marked as an error.
    QCOMPARE(m_gutter->property("errorLine").toInt(), -1);
    QCOMPARE(m_gutter->property("selectionColor").value<QColor>(), selectionRow);
}

void TestLineNumbers::cursorLine_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");

    QTest::newRow("start of the text") << 0 << 0 << 1;
    QTest::newRow("inside line 1") << 0 << 5 << 1;
    QTest::newRow("start of line 2") << 1 << 0 << 2;
    QTest::newRow("end of line 10") << 9 << 19 << 10;
    QTest::newRow("last line") << 29 << 3 << 30;
}

void TestLineNumbers::cursorLine()
{
    QFETCH(int, block);
    QFETCH(int, offset);
    QFETCH(int, line);
    const QTextDocument* document = m_view->document()->textDocument();
    const int position = document->findBlockByNumber(block).position() + offset;
    QCOMPARE(m_gutter->findCursorLine(position), line);

    // A gutter with no textEdit has no document to search and answers 0.
    LineNumbers detached;
    QCOMPARE(detached.findCursorLine(position), 0);
}

void TestLineNumbers::paintedRows_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<int>("paintedRows");

    // errorLine 1 gives the first row a red background, so the ink check must read each row
    // against its own colour. 30 lines in 100 pixels fit 100 / 20 = 5 rows.
    QTest::newRow("3 lines in a tall item") << 3 << 400 << 1 << 3;
    QTest::newRow("30 lines, 5 rows high") << 30 << 100 << 1 << 5;
    QTest::newRow("no lines") << 0 << 400 << 1 << 0;
}

void TestLineNumbers::paintedRows()
{
    QFETCH(int, lineCount);
    QFETCH(int, height);
    QFETCH(int, errorLine);
    QFETCH(int, paintedRows);

    m_gutter->setProperty("lineCount", lineCount);
    m_gutter->setProperty("errorLine", errorLine);
    const QImage image = paint(height);
    int rowsWithNumbers = 0;
    for (int row = 0; row * lineHeight < height; ++row) {
        const QRect rowArea(0, int(row * lineHeight), gutterWidth, int(lineHeight));
        // The background is taken from the row itself so that a red error row is not counted as
        // ink.
        const QColor background = rowBackground(image, rowArea.center().y());
        // Only x ≥ 30 is searched, to the right of the icon at x = 8 to 23, so the ink found
        // belongs to a number.
        if (hasInk(image, rowArea.adjusted(30, 0, 0, 0), background))
            ++rowsWithNumbers;
    }
    QCOMPARE(rowsWithNumbers, paintedRows);
}

void TestLineNumbers::errorRowWithIcon()
{
    m_gutter->setProperty("errorLine", 3);
    const QImage image = paint(200);
    QCOMPARE(rowBackgrounds(image, 5), (QVector<QColor>{Qt::transparent, Qt::transparent, errorRow,
                                                        Qt::transparent, Qt::transparent}));

    // The icon stands at x = 8, centred in the row, drawn over the red background.
    const QImage icon(QStringLiteral(":/icons/triangle_exclamation.png"));
    QVERIFY(!icon.isNull());
    // The expected pixels: the icon scaled to 16×16 and composited over the red background.
    QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
    expected.fill(errorRow);
    QPainter painter(&expected);
    painter.drawImage(QRect(0, 0, 16, 16), icon);
    painter.end();
    // Row index 2 starts at y = 40, and centring 16 pixels in 20 adds 2, so top = 42.
    const int top = int(2 * lineHeight + (lineHeight - 16) / 2);
    QCOMPARE(image.copy(8, top, 16, 16), expected);

    // The number is white.
    bool white = false;
    // Only the number area of the error row, x ≥ 30 and y from 40 to 59, is searched for a white
    // pixel.
    for (int x = 30; x < gutterWidth; ++x) {
        for (int y = int(2 * lineHeight); y < int(3 * lineHeight); ++y)
            white = white || image.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY(white);
}

void TestLineNumbers::errorRowWinsOverSelectionAndCursor()
{
    const QTextDocument* document = m_view->document()->textDocument();
    m_gutter->setProperty("selectionStart", document->findBlockByNumber(1).position() + 2);
    m_gutter->setProperty("selectionEnd", document->findBlockByNumber(3).position() + 2);
    m_gutter->setHasSelection(true);
    m_gutter->setCursorPosition(document->findBlockByNumber(2).position() + 1);

    for (int errorLine : {-1, 0, 3}) {
        m_gutter->setProperty("errorLine", errorLine);
        const QImage image = paint(200);
        const QColor third = errorLine == 3 ? errorRow : selectionRow;
        QCOMPARE(rowBackgrounds(image, 5), (QVector<QColor>{Qt::transparent, selectionRow, third,
                                                            selectionRow, Qt::transparent}));
    }
}

void TestLineNumbers::selectionRows()
{
    const QTextDocument* document = m_view->document()->textDocument();
    m_gutter->setProperty("selectionStart", document->findBlockByNumber(2).position() + 4);
    m_gutter->setProperty("selectionEnd", document->findBlockByNumber(4).position() + 4);
    // While hasSelection is false the range is (0, 0), whatever the positions.
    QCOMPARE(m_gutter->getSelectionRange(), qMakePair(0, 0));
    m_gutter->setHasSelection(true);
    QCOMPARE(m_gutter->getSelectionRange(), qMakePair(3, 5));

    const QImage image = paint(200);
    QCOMPARE(rowBackgrounds(image, 7),
             (QVector<QColor>{Qt::transparent, Qt::transparent, selectionRow, selectionRow,
                              selectionRow, Qt::transparent, Qt::transparent}));

    m_gutter->setHasSelection(false);
    // Clearing hasSelection alone removes every selection background.
    QCOMPARE(rowBackgrounds(paint(200), 7), QVector<QColor>(7, Qt::transparent));
}

void TestLineNumbers::cursorRowAfterTheCursorMoves()
{
    // Until the cursor first moves no row is the cursor's.
    QCOMPARE(rowBackgrounds(paint(200), 3), QVector<QColor>(3, Qt::transparent));
    const QTextDocument* document = m_view->document()->textDocument();
    m_gutter->setCursorPosition(document->findBlockByNumber(3).position() + 2);
    QCOMPARE(rowBackgrounds(paint(200), 6),
             (QVector<QColor>{Qt::transparent, Qt::transparent, Qt::transparent, cursorRow,
                              Qt::transparent, Qt::transparent}));
}

void TestLineNumbers::halfLineScrolled()
{
    m_gutter->setScrollY(int(lineHeight * 10 + lineHeight / 2));
    m_gutter->setProperty("errorLine", 11);
    QImage image = paint(200);
    // Line 11 is half scrolled out: its lower half is the top of the item.
    QCOMPARE(rowBackground(image, 2), errorRow);
    QCOMPARE(rowBackground(image, int(lineHeight / 2) - 1), errorRow);
    QCOMPARE(rowBackground(image, int(lineHeight / 2) + 1), QColor(Qt::transparent));

    m_gutter->setProperty("errorLine", 12);
    image = paint(200);
    QCOMPARE(rowBackground(image, int(lineHeight / 2) + 1), errorRow);
    QCOMPARE(rowBackground(image, int(lineHeight * 1.5) - 1), errorRow);
    QCOMPARE(rowBackground(image, int(lineHeight * 1.5) + 1), QColor(Qt::transparent));
}

void TestLineNumbers::numbersEndAtTheRightEdge_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("firstShown");

    // The last lines of each document, where the numbers gain a digit.
    QTest::newRow("1 line") << 1 << 1;
    QTest::newRow("99 lines") << 99 << 89;
    QTest::newRow("100 lines") << 100 << 90;
    QTest::newRow("10,000 lines") << 10000 << 9990;
}

void TestLineNumbers::numbersEndAtTheRightEdge()
{
    QFETCH(int, lineCount);
    QFETCH(int, firstShown);

    // The image is one row taller than the shown lines, so that the spare row can be checked for
    // stray ink.
    const int rows = lineCount - firstShown + 1;
    m_gutter->setProperty("lineCount", lineCount);
    // Scrolling by (firstShown - 1) rows puts firstShown in row 0.
    m_gutter->setScrollY(int(lineHeight * (firstShown - 1)));
    const QImage image = paint(int(lineHeight * (rows + 1)));

    // Each number's last ink stands inside the two-pixel margin at the gutter's right edge, less
    // only its last digit's own side bearing (a "1" has the widest, about four pixels).
    constexpr int margin = 2;
    QHash<int, QVector<int>> edgesByLastDigit;
    for (int row = 0; row < rows; ++row) {
        const int number = firstShown + row;
        const int edge = rightmostInk(image, int(row * lineHeight), int(lineHeight));
        // With a 60-pixel gutter and a 2-pixel margin, the last ink must lie in columns 53 to 57.
        QVERIFY2(edge < gutterWidth - margin && edge >= gutterWidth - margin - 5,
                 qPrintable(QStringLiteral("%1 ends at %2").arg(number).arg(edge)));
        // Edges are grouped by last digit, because glyphs differ in side bearing and only the same
        // final digit must line up.
        edgesByLastDigit[number % 10].append(edge);
    }
    // Numbers that end in the same digit end in the same column, whatever their length.
    for (auto group = edgesByLastDigit.cbegin(); group != edgesByLastDigit.cend(); ++group) {
        // Within a group the edges may differ by at most one pixel.
        const auto [low, high] = std::minmax_element(group->cbegin(), group->cend());
        QVERIFY2(
            *high - *low <= 1,
            qPrintable(
                QStringLiteral("…%1 ends from %2 to %3").arg(group.key()).arg(*low).arg(*high)));
    }
    // Nothing is painted below the last line.
    QVERIFY(!hasInk(image, QRect(0, int(rows * lineHeight), gutterWidth, int(lineHeight)),
                    Qt::transparent));
    // A number with one digit more reaches further left: the whole number is there.
    if (QString::number(lineCount).size() > QString::number(firstShown).size())
        QVERIFY(leftmostInk(image, int((rows - 1) * lineHeight), int(lineHeight)) <
                leftmostInk(image, 0, int(lineHeight)));
}

// A lineHeight of zero or less must paint nothing.
void TestLineNumbers::nothingWithoutLineHeight_data()
{
    QTest::addColumn<float>("height");
    QTest::newRow("zero") << 0.0f;
    QTest::newRow("negative") << -3.0f;
}

void TestLineNumbers::nothingWithoutLineHeight()
{
    QFETCH(float, height);
    m_gutter->setProperty("lineHeight", height);
    // An error line and a scroll offset are set so that a red row or a number would show if the
    // height were used.
    m_gutter->setProperty("errorLine", 1);
    m_gutter->setScrollY(15);
    const QImage image = paint(200);
    QVERIFY(!hasInk(image, image.rect(), Qt::transparent));
}

QTEST_MAIN(TestLineNumbers)
#include "tst_linenumbers.moc"
