/*
 * Builds diagnostic records from parser exceptions or plain texts, marks parser texts that filled
 * the parser's buffer as cut, and lets records share equal strings through a pool.
 */
#include "ValidatorError.h"

#include "XStr.h"

#include <xercesc/sax/SAXParseException.hpp>

namespace {

const QString& cutMark()
{
    static const QString mark = QStringLiteral(" [текст сокращён анализатором XML]");
    return mark;
}

} // namespace

ValidatorError::ValidatorError(const xercesc::SAXParseException& e, Level level, const XStr& file,
                               QString message)
    : msg(std::move(message))
    , original(parserText(e.getMessage()))
    , line(e.getLineNumber())
    , col(e.getColumnNumber())
    , level(level)
    , filename(file.q_str())
{
    // Without a program message the parser's text is the message; shareTexts() later nulls
    // original when the two are equal.
    if (msg.isNull())
        msg = original;
}

ValidatorError::ValidatorError(QString filename, QString msg, Level level, QString original)
    : msg(std::move(msg))
    , original(std::move(original))
    , level(level)
    , filename(std::move(filename))
{}

QString ValidatorError::parserText(const XMLCh* message)
{
    // The size of the parser's message buffer, without its terminator.
    constexpr int parserMessageLimit = 2047;
    QString text = XStr(message).q_str();
    // A text of exactly the limit counts as cut, since a full buffer cannot be told from a cut
    // one.
    if (text.size() >= parserMessageLimit)
        text += cutMark();
    return text;
}

bool ValidatorError::wasCut(const QString& text)
{
    return text.endsWith(cutMark());
}

void ValidatorError::setDeclaration(QString file, int line)
{
    declarationFile = std::move(file);
    declarationLine = line;
}

void ValidatorError::shareTexts(const QString& filenameText, QSet<QString>& messages)
{
    // Assigning the equal string makes both share one Qt buffer, letting this record's own copy
    // go.
    if (filename == filenameText)
        filename = filenameText;
    // QSet::insert returns the element already held when an equal one exists, so the record takes
    // the pooled copy.
    msg = *messages.insert(msg);
    if (original == msg)
        original = QString();
    else if (!original.isNull())
        original = *messages.insert(original);
    if (!declarationFile.isEmpty())
        declarationFile = *messages.insert(declarationFile);
}
