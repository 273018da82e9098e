#pragma once

#include <QString>

class QIODevice;

// Reads a text file whole for showing it line by line.
class TextFileReader
{
public:
    TextFileReader() = delete;

    // The device's text in the given encoding (UTF-8 when none is given). A file whose only
    // line ends are bare carriage returns would read as one line; its line ends become line
    // feeds.
    static QString readAll(QIODevice& device, const QString& encoding);
    // The encoding the file's XML declaration names; empty when it names none or the file
    // cannot be read.
    static QString declaredEncoding(const QString& path);
};
