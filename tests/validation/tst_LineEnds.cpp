/*
 * Checks that LineEnds::starts finds the same line starts in a document's decoded text as in its
 * UTF-8 bytes, and that LineEnds::declaresXml11 recognises an XML 1.1 declaration only at the very
 * start of the bytes. The expected starts are written once, in UTF-16 offsets, and the byte
 * offsets are derived from them in starts().
 */
#include "validation/LineEnds.h"

#include <QTest>

// Lines as the parser numbers them, read the same from the bytes of a document and from its
// decoded text: a check's line must be the viewer's row, whichever of them counted it.
class tst_LineEnds : public QObject
{
    Q_OBJECT

private slots:
    void starts_data();
    void starts();
    void declaresXml11_data();
    void declaresXml11();
};

void tst_LineEnds::starts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml11");
    // Where the lines start, in UTF-16 units of the text.
    QTest::addColumn<QVector<int>>("expected");

    // A text with no characters still has one line, starting at 0.
    QTest::newRow("empty") << QString() << false << QVector<int>{0};
    QTest::newRow("line feed") << QStringLiteral("a\nb") << false << QVector<int>{0, 2};
    // CR LF is a single end, so the second line starts after both characters, at 3, not at 2.
    QTest::newRow("carriage return and line feed, one end")
        << QStringLiteral("a\r\nb") << false << QVector<int>{0, 3};
    QTest::newRow("lone carriage return") << QStringLiteral("a\rb") << false << QVector<int>{0, 2};
    // LF then CR are two ends, so an empty line starts at 2 and the next line at 3.
    QTest::newRow("line feed then carriage return, two ends")
        << QStringLiteral("a\n\rb") << false << QVector<int>{0, 2, 3};
    // An end as the last thing still starts a line, at the text's length; ф is one UTF-16 unit, so
    // that line starts at 3.
    QTest::newRow("end at the end") << QStringLiteral("ф\r\n") << false << QVector<int>{0, 3};
    QTest::newRow("NEL in XML 1.0 is text")
        << QStringLiteral("а\u0085б\u2028в") << false << QVector<int>{0};
    // Each of the two characters is one unit wide and ends a line, so lines start at 2 and at 4.
    QTest::newRow("NEL and U+2028 in XML 1.1")
        << QStringLiteral("а\u0085б\u2028в") << true << QVector<int>{0, 2, 4};
    // As with CR LF, CR followed by NEL is counted once.
    QTest::newRow("carriage return and NEL, one end")
        << QStringLiteral("a\r\u0085b") << true << QVector<int>{0, 3};
    QTest::newRow("U+2029 never ends a line")
        << QStringLiteral("a\u2029b") << true << QVector<int>{0};
}

void tst_LineEnds::starts()
{
    QFETCH(QString, text);
    QFETCH(bool, xml11);
    QFETCH(QVector<int>, expected);

    QCOMPARE(LineEnds::starts(text, xml11), expected);
    std::vector<int> inBytes;
    for (const int start : expected)
        inBytes.push_back(text.left(start).toUtf8().size());
    QCOMPARE(LineEnds::starts(text.toUtf8(), xml11), inBytes);
}

void tst_LineEnds::declaresXml11_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("xml11");

    QTest::newRow("1.1") << QByteArray("<?xml version=\"1.1\"?><a/>") << true;
    QTest::newRow("1.1 in single quotes with an encoding")
        << QByteArray("<?xml  version='1.1' encoding='UTF-8'?>") << true;
    QTest::newRow("1.0") << QByteArray("<?xml version=\"1.0\"?>") << false;
    QTest::newRow("quotes that do not match") << QByteArray("<?xml version=\"1.1'?>") << false;
    QTest::newRow("no declaration") << QByteArray("<a version=\"1.1\"/>") << false;
    // One leading space is enough to refuse the declaration.
    QTest::newRow("declaration not at the start")
        << QByteArray(" <?xml version=\"1.1\"?>") << false;
}

void tst_LineEnds::declaresXml11()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, xml11);
    QCOMPARE(LineEnds::declaresXml11(head), xml11);
}

QTEST_APPLESS_MAIN(tst_LineEnds)
#include "tst_LineEnds.moc"
