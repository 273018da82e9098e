/*
 * Builds findings from parser exceptions, from the program's own messages and from checks that
 * read the document. Lines and columns are narrowed to 32 bits, and parser texts that may have
 * been cut are marked. shareTexts lets a holder of many findings make equal strings share one
 * copy.
 */
#include "Finding.h"

#include "XStr.h"

#include <xercesc/sax/SAXParseException.hpp>

#include <limits>

// A document may hold hundreds of thousands of findings; a larger record shows in its memory.
static_assert(sizeof(Finding) <= 64, "a finding takes more room than it did");

namespace {

const QString& cutMark()
{
    static const QString mark = QStringLiteral(" [текст сокращён анализатором XML]");
    return mark;
}

// A place past the counter's end is told as its end rather than as a small number.
uint32_t fitted(uint64_t place)
{
    // For example, a column of 5000000000 becomes 4294967295.
    return place > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : uint32_t(place);
}

} // namespace

Finding::Finding(const xercesc::SAXParseException& e, Level level, const XStr& file,
                 QString message)
    : msg(std::move(message))
    , original(parserText(e.getMessage()))
    , line(fitted(e.getLineNumber()))
    , col(fitted(e.getColumnNumber()))
    , level(level)
    , filename(file.q_str())
{
    // A null message, the default, means the finding shows the parser's text. A message that is
    // empty but not null is kept as given.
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
    // The mark is added to any text of 2047 characters or more.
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
    , line(fitted(line))
    , col(fitted(column))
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
    // Assigning an equal string makes this finding share the caller's copy, since Qt strings are
    // implicitly shared.
    if (filename == filenameText)
        filename = filenameText;
    // When an equal string is already stored, QSet::insert returns that element, so the message
    // then shares the pool's copy.
    msg = *messages.insert(msg);
    // An original equal to the message is set to null, which getOriginalMsg reads as the message.
    if (original == msg)
        original = QString();
    else if (!original.isNull())
        original = *messages.insert(original);
    if (!relatedFile.isEmpty())
        relatedFile = *messages.insert(relatedFile);
}
