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

using Range = QPair<int, int>;

QString visibleText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<!--[^>]*-->|<[^>]*>")));
    html.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}

// The text a coloured row shows; row 0 also carries the HTML header.
QString shownText(const FileTextModel& model, int row)
{
    QString html = model.rowText(row);
    if (row == 0)
        html = html.mid(html.indexOf(QLatin1String("<body>")));
    return visibleText(html);
}

bool isColoured(const FileTextModel& model, int row)
{
    return model.rowText(row).contains(QLatin1String("<span style="));
}

// Every line is markup, so every coloured row holds a coloured span.
QStringList xmlLines(int count, const QString& tag)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("<%1 n=\"%2\">line %2 &amp; more</%1>").arg(tag).arg(i));
    return lines;
}

QList<Range> ranges(const QSignalSpy& spy)
{
    QList<Range> result;
    for (const QList<QVariant>& arguments : spy) {
        result.append({arguments.at(0).toModelIndex().row(), arguments.at(1).toModelIndex().row()});
    }
    return result;
}

} // namespace

class TestFileTextModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refreshes_data();
    void refreshes();
    void commentOverBatchBorders();
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void failures_data();
    void failures();
    void samePathTwice();
    void failedLoadDoesNotPassForTheOldFile();
    void lineNumbersAndRowText();
    void indentationBeforeTags();
    void anotherFileWhileColouring_data();
    void anotherFileWhileColouring();
    void destroyedWhileColouring();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString writeLines(const QString& name, const QStringList& lines);
    static void waitForColouring(const FileTextModel& model);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileTextModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestFileTextModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_model = std::make_unique<FileTextModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFileTextModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    m_dir.reset();
}

QString TestFileTextModel::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestFileTextModel::writeLines(const QString& name, const QStringList& lines)
{
    return writeFile(name, lines.join(QLatin1Char('\n')).toUtf8());
}

void TestFileTextModel::waitForColouring(const FileTextModel& model)
{
    QTRY_VERIFY_WITH_TIMEOUT(isColoured(model, model.rowCount() - 1), 60000);
}

void TestFileTextModel::refreshes_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<Range>>("expected");
    QTest::addColumn<bool>("colouredAtOnce");

    QTest::newRow("299 lines, on the calling thread") << 299 << QList<Range>{{0, 298}} << true;
    QTest::newRow("300 lines, on the model's thread")
        << 300 << QList<Range>{{0, 100}, {100, 200}, {0, 299}} << false;
    QTest::newRow("350 lines") << 350 << QList<Range>{{0, 100}, {100, 200}, {200, 300}, {0, 349}}
                               << false;
    QTest::newRow("301 lines, last batch at the last row")
        << 301 << QList<Range>{{0, 100}, {100, 200}, {200, 300}, {0, 300}} << false;
}

void TestFileTextModel::refreshes()
{
    QFETCH(int, lines);
    QFETCH(QList<Range>, expected);
    QFETCH(bool, colouredAtOnce);

    const QStringList source = xmlLines(lines, QStringLiteral("item"));
    QSignalSpy refreshed(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy counted(m_model.get(), &FileTextModel::rowCountChanged);
    QVERIFY(m_model->setFile(writeLines("file.xml", source)));
    QCOMPARE(m_model->rowCount(), lines);
    QVERIFY(counted.count() >= 1);
    QCOMPARE(m_model->property("rowCount").toInt(), lines);
    QCOMPARE(isColoured(*m_model, lines - 1), colouredAtOnce);

    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), expected.size(), 60000);
    QTest::qWait(50);
    QCOMPARE(ranges(refreshed), expected);
    for (const QList<QVariant>& arguments : refreshed)
        QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    for (int row = 0; row < lines; ++row) {
        QVERIFY2(isColoured(*m_model, row), qPrintable(QString::number(row)));
        QCOMPARE(shownText(*m_model, row), source.at(row));
    }
}

void TestFileTextModel::commentOverBatchBorders()
{
    QStringList source = xmlLines(350, QStringLiteral("e"));
    source[90] = QStringLiteral("<a/><!-- opened");
    source[110] = QStringLiteral("closed --><b/>");
    QVERIFY(m_model->setFile(writeLines("file.xml", source)));
    waitForColouring(*m_model);

    const QString italic = QStringLiteral("font-style:italic; color:#000000;");
    for (int row = 91; row < 110; ++row) {
        const QString html = m_model->rowText(row);
        QVERIFY2(html.startsWith("<span style=\" " + italic + "\">") && html.count("<span") == 1,
                 qPrintable(html));
    }
    QVERIFY(m_model->rowText(90).contains(italic + "\">&lt;!-- opened</span>"));
    QVERIFY(m_model->rowText(110).contains(italic + "\">closed --&gt;</span>"));
    QVERIFY(m_model->rowText(110).contains("color:#0d47a1;\">&lt;b/&gt;</span>"));
    QVERIFY(!m_model->rowText(111).contains(italic));
    for (int row = 0; row < source.size(); ++row)
        QCOMPARE(shownText(*m_model, row), source.at(row));
}

void TestFileTextModel::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("loadedRows");

    QTest::newRow("line feeds") << QByteArray("<a>\n<b/>\n</a>")
                                << QStringList{"&lt;a&gt;", "&lt;b/&gt;", "&lt;/a&gt;"};
    QTest::newRow("carriage returns alone")
        << QByteArray("<a>\r<b/>\r</a>") << QStringList{"&lt;a&gt;", "&lt;b/&gt;", "&lt;/a&gt;"};
    QTest::newRow("carriage return and line feed")
        << QByteArray("<a>\r\n<b/>\r\n</a>")
        << QStringList{"&lt;a&gt;", "&lt;b/&gt;", "&lt;/a&gt;"};
    QStringList many;
    QByteArray manyBytes;
    for (int i = 0; i < 400; ++i) {
        manyBytes += "<i/>\r";
        many.append(QStringLiteral("&lt;i/&gt;"));
    }
    manyBytes.chop(1);
    QTest::newRow("400 lines, carriage returns alone") << manyBytes << many;
    QTest::newRow("400 lines, carriage return and line feed")
        << manyBytes.replace('\r', "\r\n") << many;
}

void TestFileTextModel::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, loadedRows);

    QStringList rowsWhenLoaded;
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, [&] {
        for (int row = 0; row < m_model->rowCount(); ++row)
            rowsWhenLoaded.append(m_model->rowText(row));
    });
    QVERIFY(m_model->setFile(writeFile("file.xml", bytes)));
    QCOMPARE(rowsWhenLoaded, loadedRows);
    waitForColouring(*m_model);
    for (int row = 0; row < loadedRows.size(); ++row) {
        QCOMPARE(shownText(*m_model, row), visibleText(loadedRows.at(row)).remove('\r'));
        // What is copied has no carriage return either.
        QVERIFY(!m_model->data(row, FileTextModel::PlainTextRole).toString().contains('\r'));
    }
    QVERIFY(!m_model->textBetween(0, 0, loadedRows.size() - 1, 3).contains('\r'));
}

void TestFileTextModel::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("secondLine");

    const QString cyrillic = QStringLiteral("<a>Схема ёЁ</a>");
    QTest::newRow("windows-1251")
        << QTextCodec::codecForName("windows-1251")
               ->fromUnicode("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + cyrillic)
        << cyrillic;
    QTest::newRow("UTF-8") << ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cyrillic).toUtf8()
                           << cyrillic;
    QTest::newRow("no declaration") << ("<x/>\n" + cyrillic).toUtf8() << cyrillic;
    QTest::newRow("declaration without encoding")
        << ("<?xml version=\"1.0\"?>\n" + cyrillic).toUtf8() << cyrillic;
}

void TestFileTextModel::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secondLine);
    QVERIFY(m_model->setFile(writeFile("file.xml", bytes)));
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(shownText(*m_model, 1), secondLine);
}

void TestFileTextModel::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rowsKept");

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
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("pipe.xml")).constData(), 0600), 0);
    QVERIFY(m_model->setFile(writeLines("file.xml", {"<a>", "</a>"})));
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
    writeLines("file.xml", {"<changed/>"});
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    QVERIFY(m_model->setFile(path));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(m_model->rowCount(), 2);
}

void TestFileTextModel::failedLoadDoesNotPassForTheOldFile()
{
    const QString path = writeLines("file.xml", {"<a>", "</a>"});
    QVERIFY(m_model->setFile(path));
    QVERIFY(!m_model->setFile(writeFile("empty.xml", QByteArray())));
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->setFile(path));
    QCOMPARE(m_model->rowCount(), 2);
}

void TestFileTextModel::lineNumbersAndRowText()
{
    QVERIFY(m_model->setFile(writeLines("file.xml", xmlLines(12, QStringLiteral("e")))));
    const QList<QPair<int, QString>> numbers{
        {0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {11, "11"}};
    for (const auto& number : numbers) {
        QCOMPARE(m_model->data(number.first, FileTextModel::LineNumRole).toString(), number.second);
    }
    QCOMPARE(FileTextModel::LineNumRole, Qt::UserRole + 1);
    QVERIFY(!m_model->data(12, FileTextModel::LineNumRole).isValid());
    QVERIFY(!m_model->data(-1, Qt::DisplayRole).isValid());
    QVERIFY(!m_model->data(3, Qt::ToolTipRole).isValid());
    QCOMPARE(m_model->data(3, Qt::DisplayRole).toString(), m_model->rowText(3));
    QCOMPARE(m_model->data(m_model->index(3), Qt::DisplayRole).toString(), m_model->rowText(3));
    QCOMPARE(m_model->rowText(-1), QString());
    QCOMPARE(m_model->rowText(m_model->rowCount()), QString());
}

void TestFileTextModel::indentationBeforeTags()
{
    QVERIFY(m_model->setFile(writeLines("file.xml", {"\t\t<a>", "\t\t<b/>", "\ttext\t<c/>"})));
    QVERIFY(m_model->rowText(0).contains(QLatin1String("\t\t<span")));
    const QString nbsp8 = QString(QStringLiteral("&nbsp;")).repeated(8);
    const QString row1 = m_model->rowText(1);
    QVERIFY2(row1.startsWith(QLatin1String("<span style=")), qPrintable(row1));
    QCOMPARE(row1.indexOf(nbsp8), row1.indexOf(QLatin1Char('>')) + 1);
    QVERIFY(!row1.contains(QLatin1Char('\t')));
    // Indentation before text, not before a tag, stays where it is.
    QVERIFY(m_model->rowText(2).startsWith(QString(QStringLiteral("&nbsp;")).repeated(4) +
                                           QLatin1String("text")));
}

void TestFileTextModel::anotherFileWhileColouring_data()
{
    QTest::addColumn<int>("secondLines");
    QTest::addColumn<int>("busyMs");

    QTest::newRow("large after large") << 400 << 0;
    QTest::newRow("small after large") << 20 << 0;
    // The main thread is busy while the first file is coloured, so coloured rows of the first
    // file are still waiting to be delivered when the second one is loaded.
    QTest::newRow("large after large, rows of the first waiting") << 400 << 500;
    QTest::newRow("small after large, rows of the first waiting") << 20 << 500;
}

void TestFileTextModel::anotherFileWhileColouring()
{
    QFETCH(int, secondLines);
    QFETCH(int, busyMs);

    const QString first = writeLines("first.xml", xmlLines(6000, QStringLiteral("old")));
    const QStringList secondSource = xmlLines(secondLines, QStringLiteral("new"));
    const QString second = writeLines("second.xml", secondSource);
    QVERIFY(m_model->setFile(first));
    QThread::msleep(busyMs);
    QVERIFY(m_model->setFile(second));

    // From now on no refresh may bring back a line of the first file.
    QStringList stale;
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row) {
                    if (m_model->rowText(row).contains(QLatin1String("old")))
                        stale.append(m_model->rowText(row));
                }
            });
    waitForColouring(*m_model);
    QTest::qWait(200);
    QCOMPARE(stale, QStringList());
    QCOMPARE(m_model->rowCount(), secondLines);
    for (int row = 0; row < secondLines; ++row) {
        QVERIFY(isColoured(*m_model, row));
        QCOMPARE(shownText(*m_model, row), secondSource.at(row));
    }
}

void TestFileTextModel::destroyedWhileColouring()
{
    QVERIFY(m_model->setFile(writeLines("big.xml", xmlLines(6000, QStringLiteral("e")))));
    m_tester.reset();
    m_model.reset();
    // A fresh model after it works as ever.
    FileTextModel model;
    QVERIFY(model.setFile(writeLines("small.xml", {"<a/>"})));
    QVERIFY(isColoured(model, 0));
}

QTEST_MAIN(TestFileTextModel)
#include "tst_filetextmodel.moc"
