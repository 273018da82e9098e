/*
 * Loads the XML file named by m_xmlFilename into the text document of a QML text view, with syntax
 * colouring, and can mark one line with a background colour. setMainTextEdit attaches the view and
 * setXml names the file. Either one loads the file once both are present, and m_shownFilename
 * records which file the view last loaded successfully. focusLine uses that record so that it
 * marks a line only in the file actually shown. clearHighlight restores the format that
 * setLineBackground saved.
 */
#include "XmlComponent.h"

#include "validation/RegularFile.h"
#include "viewer/TextFileReader.h"
#include "viewer/XmlSyntaxHighlighter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickTextDocument>
#include <QTextDocument>

void XmlComponent::setMainTextEdit(QQuickTextDocument* doc)
{
    // The same view, or one without a text document, is ignored, so the highlighter and the loaded
    // text stay as they are.
    if (doc == m_mainTextEdit || !doc || !doc->textDocument())
        return;
    m_mainTextEdit = doc;
    // Forgets the shown file, so focusLine marks nothing in the new view unless the load below
    // succeeds.
    m_shownFilename.clear();
    // Binds a fresh highlighter to the new document; the old one is deleted later through the
    // event loop.
    initHighlighter();
    loadFileToTextEdit();
    emit mainTextEditChanged();
}

QString XmlComponent::filePath() const
{
    return QDir::toNativeSeparators(m_xmlFilename);
}

QString XmlComponent::fileName() const
{
    return QFileInfo(m_xmlFilename).fileName();
}

void XmlComponent::setXml(const QString& path)
{
    if (path == m_xmlFilename)
        return;
    m_xmlFilename = path;
    // Without a view the name is only stored, and setMainTextEdit loads it later. filePathChanged
    // is emitted only on a successful load, although m_xmlFilename keeps the new path either way.
    if (textDocument() && loadFileToTextEdit())
        emit filePathChanged(m_xmlFilename);
}

int XmlComponent::focusLine(const QString& filename, int lineNum)
{
    if (filename != m_xmlFilename)
        setXml(filename);
    clearHighlight();
    // If the requested file could not be loaded, the view still shows other text whose lines would
    // not match, so 0 is returned and nothing is marked.
    if (m_shownFilename != m_xmlFilename)
        return 0;
    const QTextBlock block = getLineBlock(lineNum - 1);
    setLineBackground(block, QColor(QStringLiteral("#DDBCBC")));
    return block.isValid() ? block.position() : 0;
}

void XmlComponent::clearHighlight()
{
    if (!m_highlightedBlock.valid)
        return;
    m_highlightedBlock.cursor.setCharFormat(m_highlightedBlock.oldFormat);
    m_highlightedBlock.valid = false;
}

int XmlComponent::getPositionForLine(int line) const
{
    const QTextDocument* document = textDocument();
    if (!document)
        return 0;
    // Unlike focusLine, line counts from 0 here and goes by block number.
    const QTextBlock block = document->findBlockByNumber(line);
    return block.isValid() ? block.position() : 0;
}

QTextDocument* XmlComponent::textDocument() const
{
    return m_mainTextEdit ? m_mainTextEdit->textDocument() : nullptr;
}

void XmlComponent::initHighlighter()
{
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->deleteLater();
    m_syntaxHighlighter = new XmlSyntaxHighlighter(textDocument());
}

bool XmlComponent::loadFileToTextEdit()
{
    QTextDocument* document = textDocument();
    if (m_xmlFilename.isEmpty() || !document)
        return false;

    // A pipe named like a document would block the window until something wrote to it.
    QFile file;
    if (!RegularFile::open(file, m_xmlFilename)) {
        // An empty kind selects the shorter message ("could not open file"); otherwise the message
        // says the path is not a regular file and names its kind.
        const QString kind = RegularFile::kindOf(m_xmlFilename);
        emit error(kind.isEmpty()
                       ? QStringLiteral("Не удалось открыть файл %1.").arg(m_xmlFilename)
                       : QStringLiteral("Не удалось открыть файл %1: это не обычный файл, а %2.")
                             .arg(m_xmlFilename, kind));
        return false;
    }
    // Decodes the text with the encoding that declaredEncoding finds for this file.
    const QString text =
        TextFileReader::readAll(file, TextFileReader::declaredEncoding(m_xmlFilename));
    file.close();

    document->setPlainText(text);
    // Recorded only after the text is in place, so a failed load leaves the old name and focusLine
    // refuses to mark.
    m_shownFilename = m_xmlFilename;
    emit fileLoaded();
    return true;
}

QTextBlock XmlComponent::getLineBlock(int lineNum) const
{
    const QTextDocument* document = textDocument();
    // A negative line would make findBlockByLineNumber search anyway, so it yields an invalid
    // block instead.
    if (!document || lineNum < 0)
        return QTextBlock();
    return document->findBlockByLineNumber(lineNum);
}

void XmlComponent::setLineBackground(const QTextBlock& lineBlock, const QColor& color)
{
    QTextDocument* document = textDocument();
    // A block taken from another document, for example one from before the view changed, is
    // refused.
    if (!lineBlock.isValid() || !document || lineBlock.document() != document || !color.isValid())
        return;
    QTextCursor cursor(document);
    cursor.setPosition(lineBlock.position());
    // The line's text without its separator: Qt Quick's text view paints a background given
    // to the separator as a band over the following line, which marks the wrong line. The
    // view draws the band of the marked line itself.
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, lineBlock.length() - 1);

    // The block's format is saved for clearHighlight, and the background is added to a copy of it.
    QTextCharFormat format = lineBlock.charFormat();
    // Overwrites any earlier saved mark; focusLine calls clearHighlight first so that the earlier
    // line is restored.
    m_highlightedBlock = {cursor, format, true};
    format.setBackground(QBrush(color, Qt::SolidPattern));
    cursor.setCharFormat(format);
}
