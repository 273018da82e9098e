/*
 * Produces a file's text as UTF-8 bytes and reads the encoding its XML declaration names. readUtf8
 * takes everything through readAll, returns UTF-8 input unchanged, and decodes any other encoding
 * through QTextCodec before re-encoding it as UTF-8. declaredEncoding parses only as far as the
 * start-document token.
 */
#include "TextFileReader.h"

#include "validation/RegularFile.h"

#include <QFile>
#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace {

// Read in pieces, so that a cancel is taken within one of them.
constexpr qint64 PieceBytes = 8 << 20;

// Reads PieceBytes at a time until a read comes back empty, at end of data or on a read error;
// once the flag is seen set, everything read so far is dropped and an empty array is returned.
QByteArray readAll(QIODevice& device, const std::atomic<bool>* cancelled)
{
    QByteArray bytes;
    if (!device.isSequential())
        bytes.reserve(int(std::min<qint64>(device.size(), std::numeric_limits<int>::max())));
    for (;;) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return QByteArray();
        const QByteArray piece = device.read(PieceBytes);
        if (piece.isEmpty())
            return bytes;
        bytes += piece;
    }
}

} // namespace

QByteArray TextFileReader::readUtf8(QIODevice& device, const QString& encoding,
                                    const std::atomic<bool>* cancelled)
{
    QByteArray bytes = readAll(device, cancelled);
    if (bytes.startsWith("\xef\xbb\xbf"))
        return bytes.mid(3);

    QTextCodec* declared =
        encoding.isEmpty() ? nullptr : QTextCodec::codecForName(encoding.toLatin1());
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    // A byte-order mark of UTF-16 or UTF-32 wins over the declaration, as it does for a parser.
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, declared ? declared : utf8);
    if (codec == utf8 || codec->mibEnum() == utf8->mibEnum())
        return bytes;
    QString text = codec->toUnicode(bytes);
    // Frees the raw bytes before the UTF-8 copy of the decoded text is made.
    bytes.clear();
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    return text.toUtf8();
}

QString TextFileReader::declaredEncoding(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return QString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartDocument)
            return reader.documentEncoding().toString();
    }
    return QString();
}
