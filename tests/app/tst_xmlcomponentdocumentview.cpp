/*
 * Checks how XmlComponent loads an XML file into a QQuickTextDocument taken from a
 * TextEditFixture, and how it marks a focused line in that document. The loading checks cover
 * deferring the load until a view is given, emitting fileLoaded before filePathChanged, not
 * reloading the same path, reporting unreadable files through error while keeping the text,
 * normalising line ends and honouring the declared encoding. The marking checks cover focusLine,
 * clearHighlight and getPositionForLine. init builds a fresh folder, view and component for every
 * test function, and cleanup tears them down in reverse order. The anonymous-namespace helpers
 * read the resulting QTextDocument back as block texts and as marked line numbers.
 */
#include "TextEditFixture.h"
#include "app/XmlComponent.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Background the tests treat as the focus mark; a line counts as marked only when every one of its
// fragments has a solid brush of exactly this colour.
const QColor markColor(QStringLiteral("#DDBCBC"));

const QStringList fiveLines{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<dmodule>"),
                            QStringLiteral("  <content>текст</content>"),
                            QStringLiteral("  <!-- note -->"), QStringLiteral("</dmodule>")};

// True only when the block has at least one fragment and all of them carry the mark, so a block
// with no fragments gives false and a partly coloured line fails at its first uncoloured fragment.
bool isMarked(const QTextBlock& block)
{
    bool marked = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.background().style() != Qt::SolidPattern ||
            format.background().color() != markColor)
            return false;
        marked = true;
    }
    return marked;
}

// Line numbers are 1-based (blockNumber + 1), so the result compares directly with the line passed
// to focusLine; for example, a mark on block 2 yields {3}.
QList<int> markedLines(const QTextDocument* document)
{
    QList<int> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (isMarked(block))
            lines.append(block.blockNumber() + 1);
    }
    return lines;
}

// One entry per block, so a trailing line end shows up as a final empty string, as the "final line
// end" row expects.
QStringList blockTexts(const QTextDocument* document)
{
    QStringList texts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

} // namespace

class TestXmlComponentDocumentView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathRecordedUntilTheViewArrives();
    void viewHandedOverOnce();
    void loadsAndAnnouncesInOrder();
    void samePathIsNotReloaded();
    void unreadableFileKeepsTheText_data();
    void unreadableFileKeepsTheText();
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void focusLine_data();
    void focusLine();
    void focusMovesTheMark();
    void focusLoadsAnotherDocument();
    void focusAfterFailedLoadMarksNothing();
    void clearHighlightRemovesTheMark();
    void positionForLine_data();
    void positionForLine();
    void withoutTextDocument();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString writeLines(const QString& name, const QStringList& lines);

    // Each test function gets its own folder, so files and named pipes from one test never reach
    // the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TextEditFixture> m_view;
    std::unique_ptr<XmlComponent> m_component;
};

void TestXmlComponentDocumentView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_view = std::make_unique<TextEditFixture>();
    m_component = std::make_unique<XmlComponent>();
}

void TestXmlComponentDocumentView::cleanup()
{
    // The component goes first, then the view it was given, then the folder holding the files it
    // read.
    m_component.reset();
    m_view.reset();
    m_dir.reset();
}

// Writes the bytes unchanged; any open or short-write failure aborts the whole run, because every
// later comparison would depend on the file.
QString TestXmlComponentDocumentView::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestXmlComponentDocumentView::writeLines(const QString& name, const QStringList& lines)
{
    // Lines are joined with '\n' and no final line end, so loading gives exactly lines.size()
    // blocks: five for fiveLines.
    return writeFile(name, lines.join(QLatin1Char('\n')).toUtf8());
}

// setXml without a view only records the path: neither signal fires, yet hasFile, fileName and
// filePath already report it. The load happens once setMainTextEdit is called.
void TestXmlComponentDocumentView::pathRecordedUntilTheViewArrives()
{
    QCOMPARE(m_component->hasFile(), false);
    QCOMPARE(m_component->fileName(), QString());
    QCOMPARE(m_component->filePath(), QString());

    // The space in the name checks that fileName returns the base name as is and that filePath
    // uses native separators.
    const QString path = writeLines("a b.xml", fiveLines);
    QSignalSpy loaded(m_component.get(), &XmlComponent::fileLoaded);
    QSignalSpy pathChanged(m_component.get(), &XmlComponent::filePathChanged);
    m_component->setXml(path);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(pathChanged.count(), 0);
    QCOMPARE(m_component->hasFile(), true);
    QCOMPARE(m_component->fileName(), QStringLiteral("a b.xml"));
    QCOMPARE(m_component->filePath(), QDir::toNativeSeparators(path));

    // Handing over the view loads the recorded path, which gives one fileLoaded and the five lines
    // in the document.
    m_component->setMainTextEdit(m_view->document());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(blockTexts(m_view->document()->textDocument()), fiveLines);
}

void TestXmlComponentDocumentView::viewHandedOverOnce()
{
    // mainTextEditChanged fires only when a different document is set: repeating the same one and
    // passing nullptr both leave the count at 1 and keep the current document.
    QSignalSpy changed(m_component.get(), &XmlComponent::mainTextEditChanged);
    m_component->setMainTextEdit(m_view->document());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_component->property("mainTextEdit").value<QQuickTextDocument*>(),
             m_view->document());
    m_component->setMainTextEdit(m_view->document());
    m_component->setMainTextEdit(nullptr);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_component->mainTextEdit(), m_view->document());

    // A second view gets its own highlighter and the current document.
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    // The second view is set after a file was recorded, so it must receive that text at once and
    // get an XmlSyntaxHighlighter as a child of its QTextDocument.
    TextEditFixture other;
    m_component->setMainTextEdit(other.document());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(blockTexts(other.document()->textDocument()), fiveLines);
    QVERIFY(other.document()->textDocument()->findChild<XmlSyntaxHighlighter*>());
}

void TestXmlComponentDocumentView::loadsAndAnnouncesInOrder()
{
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    QStringList order;
    // The lambdas append to a local list, so the order of the two signals during one setXml can be
    // checked.
    connect(m_component.get(), &XmlComponent::fileLoaded, this, [&] { order << "loaded"; });
    connect(m_component.get(), &XmlComponent::filePathChanged, this,
            [&](const QString& name) { order << "path " + name; });
    m_component->setXml(path);
    // fileLoaded comes before filePathChanged, and the path is passed as given, not converted to
    // native separators.
    QCOMPARE(order, (QStringList{"loaded", "path " + path}));

    // The installed highlighter colours what was loaded.
    const QTextBlock second = m_view->document()->textDocument()->findBlockByNumber(1);
    // Block 1 holds "<dmodule>"; non-empty layout formats there show the highlighter ran over the
    // loaded text.
    QVERIFY(!second.layout()->formats().isEmpty());
}

void TestXmlComponentDocumentView::samePathIsNotReloaded()
{
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    // The file on disk now differs, so unchanged block texts prove setXml did not read it again.
    writeLines("doc.xml", {"<changed/>"});
    QSignalSpy loaded(m_component.get(), &XmlComponent::fileLoaded);
    QSignalSpy pathChanged(m_component.get(), &XmlComponent::filePathChanged);
    m_component->setXml(path);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(pathChanged.count(), 0);
    QCOMPARE(blockTexts(m_view->document()->textDocument()), fiveLines);
}

void TestXmlComponentDocumentView::unreadableFileKeepsTheText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pipe");
    // The message holds %1, which the test fills with the unreadable path before comparing.
    QTest::addColumn<QString>("message"); // %1: the path

    QTest::newRow("missing") << "missing.xml" << false
                             << QStringLiteral("Не удалось открыть файл %1.");
    // Opening a pipe for reading would wait for a writer, and the window with it.
    QTest::newRow("named pipe")
        << "pipe.xml" << true
        << QStringLiteral("Не удалось открыть файл %1: это не обычный файл, а именованный канал.");
}

void TestXmlComponentDocumentView::unreadableFileKeepsTheText()
{
    QFETCH(QString, name);
    QFETCH(bool, pipe);
    QFETCH(QString, message);

    // A good file is loaded first so the test can check that the failed load leaves its text in
    // place.
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);

    const QString unreadable = m_dir->filePath(name);
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(unreadable).constData(), 0600), 0);
    QSignalSpy loaded(m_component.get(), &XmlComponent::fileLoaded);
    QSignalSpy pathChanged(m_component.get(), &XmlComponent::filePathChanged);
    QSignalSpy error(m_component.get(), &XmlComponent::error);
    // Exactly one error with the filled message, no fileLoaded or filePathChanged, and the old
    // five lines stay.
    m_component->setXml(unreadable);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), message.arg(unreadable));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(pathChanged.count(), 0);
    QCOMPARE(blockTexts(m_view->document()->textDocument()), fiveLines);
    // fileName follows the new path even though loading failed and the old text remains.
    QCOMPARE(m_component->fileName(), name);
}

void TestXmlComponentDocumentView::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // LF, CRLF and lone CR must all split into the same three blocks; a final LF adds a fourth,
    // empty block.
    const QStringList three{"<a>", "  <b/>", "</a>"};
    QTest::newRow("line feeds") << QByteArray("<a>\n  <b/>\n</a>") << three;
    QTest::newRow("carriage return and line feed") << QByteArray("<a>\r\n  <b/>\r\n</a>") << three;
    QTest::newRow("carriage returns alone") << QByteArray("<a>\r  <b/>\r</a>") << three;
    QTest::newRow("final line end")
        << QByteArray("<a>\n  <b/>\n</a>\n") << (three + QStringList{""});
    QTest::newRow("one line") << QByteArray("<a/>") << QStringList{"<a/>"};
}

void TestXmlComponentDocumentView::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The view is set first, so setXml loads the file at once.
    m_component->setMainTextEdit(m_view->document());
    m_component->setXml(writeFile("doc.xml", bytes));
    QCOMPARE(blockTexts(m_view->document()->textDocument()), lines);
}

void TestXmlComponentDocumentView::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The windows-1251 row stores bytes in that codec, so the text matches only if the declared
    // encoding is used to decode it. The other rows are UTF-8 and expect UTF-8 when the encoding
    // attribute or the whole declaration is missing.
    const QString cyrillic = QStringLiteral("<a>Проверка ёЁ</a>");
    const QString declared1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + cyrillic;
    QTest::newRow("windows-1251 declared")
        << QTextCodec::codecForName("windows-1251")->fromUnicode(declared1251) << declared1251;
    const QString declaredUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cyrillic;
    QTest::newRow("UTF-8 declared") << declaredUtf8.toUtf8() << declaredUtf8;
    const QString noEncoding = "<?xml version=\"1.0\"?>\n" + cyrillic;
    QTest::newRow("declaration without encoding") << noEncoding.toUtf8() << noEncoding;
    QTest::newRow("no declaration") << cyrillic.toUtf8() << cyrillic;
}

void TestXmlComponentDocumentView::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    m_component->setMainTextEdit(m_view->document());
    m_component->setXml(writeFile("doc.xml", bytes));
    // The whole plain text is compared, declaration line included, so decoding must not drop or
    // alter it.
    QCOMPARE(m_view->document()->textDocument()->toPlainText(), text);
}

void TestXmlComponentDocumentView::focusLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("expectedBlock");

    QTest::newRow("first line") << 1 << QList<int>{1} << 0;
    QTest::newRow("middle line") << 3 << QList<int>{3} << 2;
    QTest::newRow("last line") << 5 << QList<int>{5} << 4;
    QTest::newRow("line 0") << 0 << QList<int>{} << -1;
    QTest::newRow("negative line") << -4 << QList<int>{} << -1;
    QTest::newRow("past the end") << 6 << QList<int>{} << -1;
}

void TestXmlComponentDocumentView::focusLine()
{
    QFETCH(int, line);
    QFETCH(QList<int>, marked);
    QFETCH(int, expectedBlock);

    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    const QTextDocument* document = m_view->document()->textDocument();

    const int position = m_component->focusLine(path, line);
    // Out-of-range rows expect position 0, not -1.
    const int expected =
        expectedBlock < 0 ? 0 : document->findBlockByNumber(expectedBlock).position();
    QCOMPARE(position, expected);
    QCOMPARE(markedLines(document), marked);
    // Marking changes only character formats, never the text.
    QCOMPARE(document->toPlainText(), fiveLines.join(QLatin1Char('\n')));
}

void TestXmlComponentDocumentView::focusMovesTheMark()
{
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    const QTextDocument* document = m_view->document()->textDocument();

    QSignalSpy loaded(m_component.get(), &XmlComponent::fileLoaded);
    m_component->focusLine(path, 2);
    QCOMPARE(markedLines(document), QList<int>{2});
    m_component->focusLine(path, 4);
    QCOMPARE(markedLines(document), QList<int>{4});
    m_component->focusLine(path, 0);
    QCOMPARE(markedLines(document), QList<int>{});
    QCOMPARE(loaded.count(), 0);
}

void TestXmlComponentDocumentView::focusLoadsAnotherDocument()
{
    m_component->setMainTextEdit(m_view->document());
    const QString first = writeLines("first.xml", fiveLines);
    const QString second = writeLines("second.xml", {"<pm>", "  <x/>", "</pm>"});
    m_component->setXml(first);
    m_component->focusLine(first, 2);

    QStringList order;
    connect(m_component.get(), &XmlComponent::fileLoaded, this, [&] { order << "loaded"; });
    connect(m_component.get(), &XmlComponent::filePathChanged, this,
            [&](const QString& name) { order << "path " + name; });
    const QTextDocument* document = m_view->document()->textDocument();
    const int position = m_component->focusLine(second, 2);
    QCOMPARE(order, (QStringList{"loaded", "path " + second}));
    QCOMPARE(document->toPlainText(), QStringLiteral("<pm>\n  <x/>\n</pm>"));
    QCOMPARE(position, document->findBlockByNumber(1).position());
    QCOMPARE(markedLines(document), QList<int>{2});
    // fileName now names the second file.
    QCOMPARE(m_component->fileName(), QStringLiteral("second.xml"));
}

void TestXmlComponentDocumentView::focusAfterFailedLoadMarksNothing()
{
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    m_component->focusLine(path, 3);

    const QString missing = m_dir->filePath("missing.xml");
    const QTextDocument* document = m_view->document()->textDocument();
    // The failed load keeps the text but drops the mark and returns 0; a second attempt on the
    // same missing path does the same.
    QCOMPARE(m_component->focusLine(missing, 3), 0);
    QCOMPARE(markedLines(document), QList<int>{});
    QCOMPARE(m_component->focusLine(missing, 2), 0);
    QCOMPARE(markedLines(document), QList<int>{});
}

void TestXmlComponentDocumentView::clearHighlightRemovesTheMark()
{
    m_component->setMainTextEdit(m_view->document());
    const QString path = writeLines("doc.xml", fiveLines);
    m_component->setXml(path);
    const QTextDocument* document = m_view->document()->textDocument();

    m_component->focusLine(path, 3);
    QCOMPARE(markedLines(document), QList<int>{3});
    // clearHighlight removes the mark entirely rather than recolouring it, so the background style
    // goes back to NoBrush.
    m_component->clearHighlight();
    QCOMPARE(markedLines(document), QList<int>{});
    const QTextBlock block = document->findBlockByNumber(2);
    QCOMPARE(block.begin().fragment().charFormat().background().style(), Qt::NoBrush);
    // A second clear with nothing marked must leave the text unchanged.
    m_component->clearHighlight();
    QCOMPARE(document->toPlainText(), fiveLines.join(QLatin1Char('\n')));
}

void TestXmlComponentDocumentView::positionForLine_data()
{
    // getPositionForLine takes a 0-based block index, unlike focusLine's 1-based line; the
    // expected starts are 0, 22, 32, 61 and 78.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("position");

    // Block k starts after the lengths of the blocks before it, each with its line end.
    int start = 0;
    for (int i = 0; i < fiveLines.size(); ++i) {
        QTest::addRow("block %d", i) << i << start;
        // The +1 counts the '\n' that writeLines puts between lines; the last addition is never
        // used.
        start += fiveLines.at(i).size() + 1;
    }
    // Index 5 is one past the five blocks; both it and -1 expect 0.
    QTest::newRow("past the end") << int(fiveLines.size()) << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestXmlComponentDocumentView::positionForLine()
{
    QFETCH(int, line);
    QFETCH(int, position);
    m_component->setMainTextEdit(m_view->document());
    m_component->setXml(writeLines("doc.xml", fiveLines));
    QCOMPARE(m_component->getPositionForLine(line), position);
}

void TestXmlComponentDocumentView::withoutTextDocument()
{
    // With no view set, focusLine and getPositionForLine return 0 and clearHighlight does nothing.
    // No error is emitted even though the file exists, and mainTextEdit stays null.
    const QString path = writeLines("doc.xml", fiveLines);
    QSignalSpy error(m_component.get(), &XmlComponent::error);
    QCOMPARE(m_component->focusLine(path, 2), 0);
    QCOMPARE(m_component->getPositionForLine(1), 0);
    m_component->clearHighlight();
    QCOMPARE(error.count(), 0);
    QCOMPARE(m_component->mainTextEdit(), nullptr);
}

QTEST_MAIN(TestXmlComponentDocumentView)
#include "tst_xmlcomponentdocumentview.moc"
