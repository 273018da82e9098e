#include "ValidatorError.h"

#include "XStr.h"

#include <xercesc/sax/SAXParseException.hpp>

ValidatorError::ValidatorError(const xercesc::SAXParseException& e, Level level, const XStr& file)
    : msg(parserText(e.getMessage()))
    , line(e.getLineNumber())
    , col(e.getColumnNumber())
    , level(level)
    , filename(file.q_str())
{}

ValidatorError::ValidatorError(QString filename, QString msg, Level level)
    : msg(std::move(msg))
    , level(level)
    , filename(std::move(filename))
{}

QString ValidatorError::parserText(const XMLCh* message)
{
    // The size of the parser's message buffer, without its terminator.
    constexpr int parserMessageLimit = 2047;
    QString text = XStr(message).q_str();
    if (text.size() >= parserMessageLimit)
        text += QStringLiteral(" [текст сокращён анализатором XML]");
    return text;
}

void ValidatorError::shareTexts(const QString& filenameText, QSet<QString>& messages)
{
    if (filename == filenameText)
        filename = filenameText;
    msg = *messages.insert(msg);
}
