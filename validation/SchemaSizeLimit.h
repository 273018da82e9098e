#pragma once

#include <QString>
#include <QtGlobal>

// The largest file the program takes for a schema, whether read from a folder or downloaded.
// Real schema files are tens of kilobytes; a file near this size is no schema, and reading it
// in would cost its size in memory and far more in parsing before the parser could say so.
class SchemaSizeLimit
{
public:
    SchemaSizeLimit() = delete;

    static constexpr qint64 maxBytes = qint64(16) << 20;

    static bool exceeds(qint64 size) { return size > maxBytes; }
    // The limit as messages name it: «16 МБ».
    static QString limitText();
    // A file size as messages give it, exactly and with its unit: «3 221 225 472 байта».
    static QString sizeText(qint64 bytes);
};
