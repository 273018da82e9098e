#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

// Where lines end, as the XML parser ends them, so that a line a check names is the row the
// viewer shows: at a line feed, a carriage return and the pair of both; in an XML 1.1 document
// also at NEL (U+0085, alone or after a carriage return) and U+2028. Nothing else ends a line
// (U+2029 never does).
namespace LineEnds {

// The length of the line end that starts at data[i] of UTF-8 text; 0 when none starts there.
inline int at(const unsigned char* data, qint64 size, qint64 i, bool xml11)
{
    const unsigned char byte = data[i];
    if (byte == '\n')
        return 1;
    if (byte == '\r') {
        if (i + 1 < size && data[i + 1] == '\n')
            return 2;
        if (xml11 && i + 2 < size && data[i + 1] == 0xc2 && data[i + 2] == 0x85)
            return 3;
        return 1;
    }
    if (!xml11)
        return 0;
    if (byte == 0xc2 && i + 1 < size && data[i + 1] == 0x85)
        return 2;
    if (byte == 0xe2 && i + 2 < size && data[i + 1] == 0x80 && data[i + 2] == 0xa8)
        return 3;
    return 0;
}

// The same in decoded text, counted in UTF-16 units.
int at(const QString& text, int i, bool xml11);

// Where each line starts: 0, then the offset after each line end.
std::vector<int> starts(const QByteArray& utf8, bool xml11);
QVector<int> starts(const QString& text, bool xml11);

// Whether the declaration at the start of the text names XML version 1.1.
bool declaresXml11(const QByteArray& head);

} // namespace LineEnds
