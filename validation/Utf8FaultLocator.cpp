/*
 * Tells whether a parser message is a UTF-8 decoding fault by matching the fixed starts of the
 * parser's own decoding messages, and finds the first malformed sequence by rescanning the file.
 * The scan maps the file into memory, counts lines through LineEnds (with XML 1.1 line ends when
 * the first 200 bytes declare it), gives one column to each ASCII byte or well-formed multibyte
 * sequence, and stops at the first byte that starts none.
 */
#include "Utf8FaultLocator.h"

#include "LineEnds.h"
#include "XStr.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>

namespace {

// The fixed start of each decoding message, from the parser's own catalogue, so it matches
// whatever the language.
const QStringList& decodingMessagePrefixes()
{
    static const QStringList prefixes = [] {
        QStringList result;
        std::unique_ptr<xercesc::XMLMsgLoader> loader(
            xercesc::XMLPlatformUtils::loadMsgSet(xercesc::XMLUni::fgExceptDomain));
        // Without a catalogue the list stays empty and isDecodingFault() is false for every
        // message.
        if (!loader)
            return result;
        // Takes each code from the first UTF-8 fault code to the last; a code without a message is
        // skipped.
        for (int code = xercesc::XMLExcepts::UTF8_FormatError;
             code <= xercesc::XMLExcepts::UTF8_Exceeds_BytesLimit; ++code) {
            XMLCh text[512] = {};
            if (!loader->loadMsg(xercesc::XMLMsgLoader::XMLMsgId(code), text, 511))
                continue;
            const QString full = XStr(text).q_str();
            // The text before the first placeholder; with no '{', indexOf gives -1 and left()
            // keeps the whole text.
            const QString prefix = full.left(full.indexOf(QLatin1Char('{')));
            if (!prefix.isEmpty())
                result << prefix;
        }
        return result;
    }();
    return prefixes;
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at `at`, or 0 when none starts there.
int sequenceLength(const uchar* bytes, qint64 at, qint64 size)
{
    const uchar lead = bytes[at];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    // The length check comes first, so no byte past the end is read. E0 80 80 fails here, 0x80
    // being below the 0xA0 an E0 lead allows.
    if (at + length > size || bytes[at + 1] < low || bytes[at + 1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(bytes[at + i]))
            return 0;
    }
    return length;
}

} // namespace

bool Utf8FaultLocator::isDecodingFault(const QString& message)
{
    for (const QString& prefix : decodingMessagePrefixes()) {
        if (message.startsWith(prefix))
            return true;
    }
    return false;
}

std::optional<Utf8FaultLocator::Position> Utf8FaultLocator::firstFault(const QString& path)
{
    // Only a plain file can be read again from its start; a pipe or a device cannot.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // An empty file is not mapped and yields no position.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes)
        return std::nullopt;

    Position position{1, 1};
    const bool xml11 = LineEnds::declaresXml11(QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes), int(std::min<qint64>(size, 200))));
    for (qint64 at = 0; at < size;) {
        // A nonzero result is the byte length of a line end here, skipped as a single break.
        if (const int end = LineEnds::at(bytes, size, at, xml11)) {
            ++position.line;
            position.column = 1;
            at += end;
            continue;
        }
        if (bytes[at] < 0x80) {
            ++position.column;
            ++at;
            continue;
        }
        const int length = sequenceLength(bytes, at, size);
        // A stray continuation byte, a lead such as C0 or F5, or a sequence cut short ends the
        // scan here.
        if (length == 0)
            return position;
        ++position.column;
        at += length;
    }
    return std::nullopt;
}
