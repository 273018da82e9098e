/*
 * Finds where lines end and start in UTF-8 or UTF-16 text, and tells whether a declaration names
 * XML 1.1. Both starts() overloads walk the text with the matching at() and jump over the rest of
 * each line end, so a two-unit pair such as CR LF yields a single start.
 */
#include "LineEnds.h"

#include <QRegularExpression>

namespace LineEnds {

int at(const QString& text, int i, bool xml11)
{
    const char16_t unit = text.at(i).unicode();
    if (unit == u'\n')
        return 1;
    if (unit == u'\r') {
        if (i + 1 < text.size()) {
            const char16_t next = text.at(i + 1).unicode();
            // A carriage return followed by a line feed, or by NEL in XML 1.1, is one two-unit
            // end. A lone carriage return is a one-unit end.
            if (next == u'\n' || (xml11 && next == 0x85))
                return 2;
        }
        return 1;
    }
    return xml11 && (unit == 0x85 || unit == 0x2028) ? 1 : 0;
}

std::vector<int> starts(const QByteArray& utf8, bool xml11)
{
    std::vector<int> result{0};
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.constData());
    for (int i = 0; i < utf8.size(); ++i) {
        if (const int length = at(data, utf8.size(), i, xml11)) {
            // Example: in "a\r\nb", at i = 1 the length is 2, so i becomes 2 and the next line
            // starts at 3.
            i += length - 1;
            result.push_back(i + 1);
        }
    }
    return result;
}

QVector<int> starts(const QString& text, bool xml11)
{
    QVector<int> result{0};
    for (int i = 0; i < text.size(); ++i) {
        if (const int length = at(text, i, xml11)) {
            i += length - 1;
            result.append(i + 1);
        }
    }
    return result;
}

bool declaresXml11(const QByteArray& head)
{
    if (!head.startsWith("<?xml"))
        return false;
    const int end = head.indexOf("?>");
    // With no "?>", only the first 200 bytes are matched. The pattern is anchored at the start and
    // needs the same quote on both sides of 1.1.
    const QByteArray declaration = head.left(end < 0 ? 200 : end);
    static const QRegularExpression version(
        QStringLiteral(R"(^<\?xml\s+version\s*=\s*(["'])1\.1\1)"));
    return version.match(QString::fromLatin1(declaration)).hasMatch();
}

} // namespace LineEnds
