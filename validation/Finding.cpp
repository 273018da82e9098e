#include "Finding.h"

#include "XStr.h"

#include <xercesc/sax/SAXParseException.hpp>

namespace {

const QString& cutMark()
{
    static const QString mark = QStringLiteral(" [текст сокращён анализатором XML]");
    return mark;
}

} // namespace

Finding::Finding(const xercesc::SAXParseException& e, Level level, const XStr& file,
                 QString message)
    : msg(std::move(message))
    , original(parserText(e.getMessage()))
    , line(e.getLineNumber())
    , col(e.getColumnNumber())
    , level(level)
    , filename(file.q_str())
{
    if (msg.isNull())
        msg = original;
}

Finding::Finding(QString filename, QString msg, Level level, QString original)
    : msg(std::move(msg))
    , original(std::move(original))
    , level(level)
    , filename(std::move(filename))
{}

QString Finding::parserText(const XMLCh* message)
{
    // The size of the parser's message buffer, without its terminator.
    constexpr int parserMessageLimit = 2047;
    QString text = XStr(message).q_str();
    if (text.size() >= parserMessageLimit)
        text += cutMark();
    return text;
}

bool Finding::wasCut(const QString& text)
{
    return text.endsWith(cutMark());
}

Finding::Finding(QString check, QString rule, Level level, uint64_t line, uint64_t column,
                 QString msg)
    : msg(std::move(msg))
    , line(line)
    , col(column)
    , level(level)
    , check(std::move(check))
    , rule(std::move(rule))
{}

void Finding::setRelated(Related place)
{
    relatedFile = std::move(place.file);
    relatedLine = place.line;
    relatedRole = place.role;
}

void Finding::shareTexts(const QString& filenameText, QSet<QString>& messages)
{
    if (filename == filenameText)
        filename = filenameText;
    msg = *messages.insert(msg);
    if (original == msg)
        original = QString();
    else if (!original.isNull())
        original = *messages.insert(original);
    if (!relatedFile.isEmpty())
        relatedFile = *messages.insert(relatedFile);
}
