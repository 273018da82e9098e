#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

class QIODevice;

// Reads a text file whole for showing it line by line.
class TextFileReader
{
public:
    TextFileReader() = delete;

    // The device's text as UTF-8, decoded from the given encoding (UTF-8 when none is given, or
    // the one a byte-order mark names); without a byte-order mark. A UTF-8 file is kept as it
    // is, byte for byte. Empty when cancelled is set while reading.
    static QByteArray readUtf8(QIODevice& device, const QString& encoding,
                               const std::atomic<bool>* cancelled = nullptr);
    // The encoding the file's XML declaration names; empty when it names none or the file
    // cannot be read.
    static QString declaredEncoding(const QString& path);
};
