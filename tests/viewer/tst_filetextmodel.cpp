/*
 * Tests FileTextModel, a list model with one row per line of a file. setFile gives it a path; it
 * splits and decodes the file and serves coloured HTML rows, plain text, line numbers and
 * cell-based slices of long lines. For each test, init makes a fresh temporary directory, model
 * and QAbstractItemModelTester, and cleanup tears them down; the helpers write the files the tests
 * load. Small files are loaded within setFile, and large ones on the model's reader thread.
 * Several tests therefore wait on loading and rowsInserted, or switch or destroy the model in the
 * middle of a read.
 */
#include "viewer/FileTextModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The text a coloured row shows.
QString shownText(const FileTextModel& model, int row)
{
    QString html = model.rowText(row);
    // Removing every tag leaves only text, because the row escapes its own less-than signs as
    // &lt;.
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // Non-breaking spaces in the markup compare as plain spaces.
    html.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // &amp; is decoded last. Text that itself reads &lt; is escaped by the row as &amp;lt; and
    // must come back as &lt;, not as <.
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}

QStringList xmlLines(int count, const QString& tag)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("<%1 n=\"%2\">line %2 &amp; more</%1>").arg(tag).arg(i));
    return lines;
}

} // namespace

class TestFileTextModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAndColours();
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void failures_data();
    void failures();
    void samePathTwice();
    void failedLoadDoesNotPassForTheOldFile();
    void lineNumbersAndRowText();
    void largeFileInTheBackground();
    void anotherFileWhileReading();
    void destroyedWhileReading();
    void longLine();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString writeLines(const QString& name, const QStringList& lines);
    QString writeLarge(const QString& name, const QString& tag);

    // Recreated for every test by init and dropped by cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileTextModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestFileTextModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_model = std::make_unique<FileTextModel>();
    // Checks the model's consistency on each of its signals and turns any breach into a failure of
    // the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFileTextModel::cleanup()
{
    // Reset in reverse order of creation: the tester before the model it watches, and the model
    // before the directory holding the files it may still be reading.
    m_tester.reset();
    m_model.reset();
    m_dir.reset();
}

QString TestFileTextModel::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A partial write also counts as a failure, and qFatal ends the whole run, not just the test.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestFileTextModel::writeLines(const QString& name, const QStringList& lines)
{
    // Lines are joined with no final line feed, so n lines give n rows; a trailing '\n' would add
    // an empty last row.
    return writeFile(name, lines.join(QLatin1Char('\n')).toUtf8());
}

QString TestFileTextModel::writeLarge(const QString& name, const QString& tag)
{
    // Larger than what is read at once.
    QStringList lines = xmlLines(1, tag);
    const QByteArray line = lines.first().toUtf8();
    QByteArray bytes;
    // With tag big, each sample line plus its line feed is 35 bytes, so reaching 6 << 20 bytes (6
    // MiB) takes about 180,000 lines. The trailing line feed leaves an empty last row.
    while (bytes.size() < (6 << 20))
        bytes += line + '\n';
    return writeFile(name, bytes);
}

// Every row shows its line coloured, whatever else the file holds.
void TestFileTextModel::rowsAndColours()
{
    const QStringList source = xmlLines(400, QStringLiteral("item"));
    QSignalSpy counted(m_model.get(), &FileTextModel::rowCountChanged);
    QVERIFY(m_model->setFile(writeLines("file.xml", source)));
    QCOMPARE(m_model->rowCount(), 400);
    // The count may be announced more than once, so the test only requires at least one
    // rowCountChanged.
    QVERIFY(counted.count() >= 1);
    // rowCount is also a property, read here through the meta-object.
    QCOMPARE(m_model->property("rowCount").toInt(), 400);
    QVERIFY(!m_model->loading());
    for (int row = 0; row < source.size(); ++row)
        QCOMPARE(shownText(*m_model, row), source.at(row));
    // The last row's markup starts with a font tag in the tag colour around the escaped '<item'.
    QVERIFY(m_model->rowText(399).startsWith(QLatin1String("<font color=\"#0d47a1\">&lt;item")));
    // Row 3 is <item n="3">…, and its cells 6 to 10 are n="3". Asking for 5 cells from cell 6
    // therefore starts at cell 6, and the markup holds "3".
    const QVariantMap part = m_model->slice(3, 6, 5);
    QCOMPARE(part.value("cell").toInt(), 6);
    QVERIFY(part.value("markup").toString().contains(QLatin1String("\"3\"")));
    // The last line has the three-digit index, so it is the longest; with no tabs, its cells equal
    // its characters.
    QCOMPARE(m_model->longestLine(), source.last().size());
}

void TestFileTextModel::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("line feeds") << QByteArray("<a>\n<b/>\n</a>")
                                << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("carriage returns alone")
        << QByteArray("<a>\r<b/>\r</a>") << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("carriage return and line feed")
        << QByteArray("<a>\r\n<b/>\r\n</a>") << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("mixed") << QByteArray("<a>\r\n<b/>\r<c/>\n</a>")
                           << QStringList{"<a>", "<b/>", "<c/>", "</a>"};
}

void TestFileTextModel::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QVERIFY(m_model->setFile(writeFile("file.xml", bytes)));
    // Lone CR, CR LF and LF each end one line, and none of them stays in the row.
    QCOMPARE(m_model->rowCount(), lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        QCOMPARE(shownText(*m_model, row), lines.at(row));
        // PlainTextRole gives the line with no markup.
        QCOMPARE(m_model->data(row, FileTextModel::PlainTextRole).toString(), lines.at(row));
    }
    // What is copied has no carriage return either.
    QCOMPARE(m_model->textBetween(0, 0, lines.size() - 1, 4), lines.join(QLatin1Char('\n')));
}

void TestFileTextModel::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("secondLine");

    const QString cyrillic = QStringLiteral("<a>Схема ёЁ</a>");
    // These bytes are windows-1251, named only in the declaration, so the Cyrillic line comes back
    // only if the declared encoding is honoured.
    QTest::newRow("windows-1251")
        << QTextCodec::codecForName("windows-1251")
               ->fromUnicode("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + cyrillic)
        << cyrillic;
    QTest::newRow("UTF-8") << ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cyrillic).toUtf8()
                           << cyrillic;
    // With no declaration, or a declaration with no encoding, the bytes are UTF-8 and must be read
    // as such.
    QTest::newRow("no declaration") << ("<x/>\n" + cyrillic).toUtf8() << cyrillic;
    QTest::newRow("declaration without encoding")
        << ("<?xml version=\"1.0\"?>\n" + cyrillic).toUtf8() << cyrillic;
    QTest::newRow("UTF-8 with a byte-order mark")
        << ("\xef\xbb\xbf<x/>\n" + cyrillic).toUtf8() << cyrillic;
    QTextCodec* utf16 = QTextCodec::codecForName("UTF-16LE");
    // Little-endian UTF-16 led by its byte-order mark; the declaration inside is itself UTF-16.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xff\xfe") +
               utf16->fromUnicode("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + cyrillic)
        << cyrillic;
}

void TestFileTextModel::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secondLine);
    QVERIFY(m_model->setFile(writeFile("file.xml", bytes)));
    // Two rows: the first line (declaration or <x/>) and the Cyrillic line.
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(shownText(*m_model, 1), secondLine);
    // Decoding consumes the byte-order mark, so it never shows at the start of row 0.
    QVERIFY(!shownText(*m_model, 0).contains(QChar(QChar::ByteOrderMark)));
}

void TestFileTextModel::failures_data()
{
    QTest::addColumn<QString>("name");
    // rowsKept tells whether the two-line file loaded before stays shown after the failed call.
    QTest::addColumn<bool>("rowsKept");

    // A path that cannot be opened leaves the model as it was, while a file that opens but yields
    // nothing empties it.
    QTest::newRow("missing path") << "missing.xml" << true;
    QTest::newRow("empty file") << "empty.xml" << false;
    // Opening a pipe for reading would wait for a writer, and the window with it.
    QTest::newRow("named pipe") << "pipe.xml" << false;
}

void TestFileTextModel::failures()
{
    QFETCH(QString, name);
    QFETCH(bool, rowsKept);

    writeFile("empty.xml", QByteArray());
    // Both special files are made in every row, though only the named one is loaded; mkfifo must
    // succeed, or the pipe row would test nothing.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("pipe.xml")).constData(), 0600), 0);
    // A two-line file is loaded first, so a kept model and an emptied one can be told apart.
    QVERIFY(m_model->setFile(writeLines("file.xml", {"<a>", "</a>"})));
    // The spy is attached after the good load, so it counts only what the failing call emits.
    QSignalSpy counted(m_model.get(), &FileTextModel::rowCountChanged);
    QVERIFY(!m_model->setFile(m_dir->filePath(name)));
    QCOMPARE(m_model->rowCount(), rowsKept ? 2 : 0);
    // A view that counts rows learns of the emptied model.
    QCOMPARE(counted.count(), rowsKept ? 0 : 1);
}

void TestFileTextModel::samePathTwice()
{
    const QString path = writeLines("file.xml", {"<a>", "</a>"});
    QVERIFY(m_model->setFile(path));
    // The file changes on disk but keeps its path.
    writeLines("file.xml", {"<changed/>"});
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    // Given the path it already shows, setFile returns true with no reset and no reread, so the
    // two old rows remain.
    QVERIFY(m_model->setFile(path));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(m_model->rowCount(), 2);
}

void TestFileTextModel::failedLoadDoesNotPassForTheOldFile()
{
    const QString path = writeLines("file.xml", {"<a>", "</a>"});
    QVERIFY(m_model->setFile(path));
    // A failed load empties the model, so the earlier path no longer counts as the one shown.
    QVERIFY(!m_model->setFile(writeFile("empty.xml", QByteArray())));
    QCOMPARE(m_model->rowCount(), 0);
    // The same-path shortcut must not apply after a failure: the old path is read again and its
    // two rows come back.
    QVERIFY(m_model->setFile(path));
    QCOMPARE(m_model->rowCount(), 2);
}

void TestFileTextModel::lineNumbersAndRowText()
{
    QVERIFY(m_model->setFile(writeLines("file.xml", xmlLines(12, QStringLiteral("e")))));
    // Line numbers count from 0 and are zero-padded; with 12 rows, to two digits.
    const QList<QPair<int, QString>> numbers{
        {0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {11, "11"}};
    for (const auto& number : numbers) {
        QCOMPARE(m_model->data(number.first, FileTextModel::LineNumRole).toString(), number.second);
    }
    QCOMPARE(FileTextModel::LineNumRole, Qt::UserRole + 1);
    // Rows out of range and roles the model does not serve give an invalid QVariant, not an empty
    // string.
    QVERIFY(!m_model->data(12, FileTextModel::LineNumRole).isValid());
    QVERIFY(!m_model->data(-1, Qt::DisplayRole).isValid());
    QVERIFY(!m_model->data(3, Qt::ToolTipRole).isValid());
    // DisplayRole gives the coloured row text through both the row-number and the QModelIndex
    // overloads.
    QCOMPARE(m_model->data(3, Qt::DisplayRole).toString(), m_model->rowText(3));
    QCOMPARE(m_model->data(m_model->index(3), Qt::DisplayRole).toString(), m_model->rowText(3));
    // rowText answers rows out of range on either side with an empty string.
    QCOMPARE(m_model->rowText(-1), QString());
    QCOMPARE(m_model->rowText(m_model->rowCount()), QString());
}

// A large file is read on a thread of the model's own: the call returns at once and the rows
// arrive when the file has been read.
void TestFileTextModel::largeFileInTheBackground()
{
    const QString path = writeLarge("large.xml", QStringLiteral("big"));
    QSignalSpy loading(m_model.get(), &FileTextModel::loadingChanged);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QVERIFY(m_model->setFile(path));
    // The call returns while the reader runs: loading is already true and there are no rows yet.
    QVERIFY(m_model->loading());
    QCOMPARE(m_model->rowCount(), 0);
    // Waits up to 30 seconds for the reader to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->loading(), 30000);
    // loadingChanged fires once when the read starts and once when it ends.
    QCOMPARE(loading.count(), 2);
    QVERIFY(m_model->rowCount() > 100000);
    // First the lines at the start, then the rest after them.
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries (parent, first, last). The first batch starts at row 0, and its last
    // row plus one gives head, the size of that batch.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    const int head = inserted.at(0).at(2).toInt() + 1;
    // The first batch holds more than 1000 lines but less than half the file.
    QVERIFY(head > 1000 && head < m_model->rowCount() / 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), head);
    // The second batch runs from head to the final row.
    QCOMPARE(inserted.at(1).at(2).toInt(), m_model->rowCount() - 1);
    // Batches end on whole lines: the row just before head is an intact sample line.
    QCOMPARE(shownText(*m_model, head - 1), xmlLines(1, "big").first());
    // The final row is the empty one after the trailing line feed, so the last sample line is
    // second to last.
    QCOMPARE(shownText(*m_model, m_model->rowCount() - 2), xmlLines(1, "big").first());
    // Asked again while shown, it is not read again.
    QVERIFY(m_model->setFile(path));
    QVERIFY(!m_model->loading());
}

void TestFileTextModel::anotherFileWhileReading()
{
    QVERIFY(m_model->setFile(writeLarge("first.xml", QStringLiteral("old"))));
    QVERIFY(m_model->loading());
    const QStringList second = xmlLines(20, QStringLiteral("new"));
    // The small second file replaces the first at once and ends its load, though the first is
    // still being read.
    QVERIFY(m_model->setFile(writeLines("second.xml", second)));
    QVERIFY(!m_model->loading());
    QCOMPARE(m_model->rowCount(), 20);
    // The first file's reader has been joined: whatever it left for this thread is delivered
    // now, and none of it may show.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_model->rowCount(), 20);
    // Checking the text, not just the count, shows the rows belong to the second file.
    QCOMPARE(shownText(*m_model, 19), second.last());
}

void TestFileTextModel::destroyedWhileReading()
{
    QVERIFY(m_model->setFile(writeLarge("big.xml", QStringLiteral("e"))));
    // The tester goes first because it watches the model.
    m_tester.reset();
    // The model is destroyed while its reader runs; the test passes only if this neither hangs nor
    // crashes the run.
    m_model.reset();
    // A fresh model after it works as ever.
    FileTextModel model;
    QVERIFY(model.setFile(writeLines("small.xml", {"<a/>"})));
    QCOMPARE(model.rowCount(), 1);
}

// A line of megabytes: parts of it anywhere, drawn from the nearest mark as they would be
// drawn from the line's start.
void TestFileTextModel::longLine()
{
    // Each element mixes text in tags, Cyrillic, tabs, an emoji of two UTF-16 units and a comment.
    // Cells, columns and colours therefore all differ from plain character counts.
    const QString element = QStringLiteral("<e a=\"1\">текст\t\U0001F600 <!-- x -->\t</e>");
    QString whole;
    // Repeats the element until the line holds at least 1 << 20 (1,048,576) UTF-16 units, all
    // without a line end.
    while (whole.size() < (1 << 20))
        whole += element;
    QVERIFY(m_model->setFile(writeFile("line.xml", whole.toUtf8())));
    QCOMPARE(m_model->rowCount(), 1);
    // Cells counted from the line's start with default marks give the reference width.
    const int cells = LineMarkup::cellOf(whole, LineMarkup::From(), whole.size());
    QCOMPARE(m_model->longestLine(), cells);
    // lineLength counts UTF-16 units, not cells.
    QCOMPARE(m_model->lineLength(0), whole.size());
    // Start cells near the line's start, on both sides of 4096, deep inside and near the end. Each
    // is compared with the same request worked out from the start of the line.
    for (const int firstCell : {0, 5, 4095, 4097, 100003, cells / 2 + 1, cells - 30}) {
        const QVariantMap part = m_model->slice(0, firstCell, 120);
        const LineMarkup::Slice expected =
            LineMarkup::slice(whole, LineMarkup::From(), firstCell, 120);
        QCOMPARE(part.value("markup").toString(), expected.markup);
        QCOMPARE(part.value("cell").toInt(), expected.cell);
        // Three columns past the slice's start column, the model's cellOf must agree with the
        // count from the line's start.
        const int column = expected.column + 3;
        QCOMPARE(m_model->cellOf(0, column), LineMarkup::cellOf(whole, LineMarkup::From(), column));
        // A fractional cell, 0.4 past the start cell, must give the same column both ways.
        QCOMPARE(m_model->columnAt(0, firstCell + 0.4),
                 LineMarkup::columnAt(whole, LineMarkup::From(), firstCell + 0.4));
    }
    // The whole-line text for a wrapping view is cut, and says so.
    QVERIFY(m_model->rowText(0).contains(QStringLiteral("не целиком")));
}

// QTEST_MAIN supplies main and an application object; the spies, posted events and QTRY waits
// above depend on it.
QTEST_MAIN(TestFileTextModel)
#include "tst_filetextmodel.moc"
