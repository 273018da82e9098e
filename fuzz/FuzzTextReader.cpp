// The reader of text files for the document view, in every encoding a document may declare.
#include "viewer/TextFileReader.h"

#include <QBuffer>

#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const encodings[] = {"",           "UTF-8",           "UTF-16",
                                            "UTF-16LE",   "windows-1251",    "KOI8-R",
                                            "ISO-8859-5", "no-such-encoding"};
    if (size == 0)
        return 0;
    // The first byte chooses the encoding, the rest is the file.
    const QString encoding = QString::fromLatin1(encodings[data[0] % std::size(encodings)]);
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TextFileReader::readUtf8(buffer, encoding);
    return 0;
}
