#include "EncodingDeclaration.h"

#include <QStringList>

#include <array>

namespace {

// EBCDIC (code page 37) as Xerces recognises it, for the characters a declaration is written
// in; any other byte becomes a character beyond ASCII.
QString fromEbcdic(const QByteArray& bytes)
{
    static const std::array<char, 256> ascii = [] {
        std::array<char, 256> table{};
        const auto run = [&table](int from, const char* chars) {
            for (int i = 0; chars[i]; ++i)
                table[size_t(from + i)] = chars[i];
        };
        run(0x05, "\t");
        run(0x0d, "\r");
        run(0x15, "\n");
        run(0x25, "\n");
        run(0x40, " ");
        run(0x4b, ".<(+|&");
        run(0x5a, "!$*);");
        run(0x60, "-/");
        run(0x6b, ",%_>?");
        run(0x79, "`:#@'=\"");
        run(0x81, "abcdefghi");
        run(0x91, "jklmnopqr");
        run(0xa1, "~stuvwxyz");
        run(0xc1, "ABCDEFGHI");
        run(0xd1, "JKLMNOPQR");
        run(0xe2, "STUVWXYZ");
        run(0xf0, "0123456789");
        return table;
    }();
    QString text;
    for (const char byte : bytes) {
        const char c = ascii[uchar(byte)];
        text += c ? QChar::fromLatin1(c) : QChar(0x80);
    }
    return text;
}

QString fromWideUnits(const QByteArray& bytes, int width, bool bigEndian)
{
    QString text;
    for (int i = 0; i + width <= bytes.size(); i += width) {
        uint unit = 0;
        for (int k = 0; k < width; ++k) {
            const auto byte = uchar(bytes.at(i + (bigEndian ? k : width - 1 - k)));
            unit = unit << 8 | byte;
        }
        text += unit < 0x10000 ? QChar(ushort(unit)) : QChar(0x80);
    }
    return text;
}

// The head as text, in the encoding family Xerces detects from the first bytes.
QString decodedHead(const QByteArray& head)
{
    const auto starts = [&head](const char* bytes, int size) {
        return head.startsWith(QByteArray::fromRawData(bytes, size));
    };
    if (starts("\x00\x00\xfe\xff", 4) || starts("\x00\x00\x00\x3c", 4))
        return fromWideUnits(head, 4, true);
    if (starts("\xff\xfe\x00\x00", 4) || starts("\x3c\x00\x00\x00", 4))
        return fromWideUnits(head, 4, false);
    if (starts("\xfe\xff", 2) || starts("\x00\x3c\x00\x3f", 4))
        return fromWideUnits(head, 2, true);
    if (starts("\xff\xfe", 2) || starts("\x3c\x00\x3f\x00", 4))
        return fromWideUnits(head, 2, false);
    if (starts("\x4c\x6f\xa7\x94", 4))
        return fromEbcdic(head);
    // UTF-8 and every encoding that agrees with ASCII; bytes beyond ASCII stay beyond it.
    return QString::fromUtf8(head);
}

} // namespace

namespace {

struct Declaration
{
    QStringList encodings; // every encoding pseudo-attribute, in order
    bool complete = true;  // the declaration ended within the text
};

// Reads the pseudo-attributes of an XML or text declaration the way Xerces does: a name up to
// white space or "=", then a quoted value up to the same quote, until "?" or a value that is
// not quoted.
Declaration readDeclaration(const QString& text)
{
    Declaration declaration;
    if (!text.startsWith(QLatin1String("<?xml")) || text.size() < 6 || !text.at(5).isSpace())
        return declaration;
    int i = 5;
    const auto skipSpace = [&] {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    for (;;) {
        skipSpace();
        if (i >= text.size()) {
            declaration.complete = false;
            return declaration;
        }
        if (text.at(i) == QLatin1Char('?'))
            return declaration;
        const int nameStart = i;
        while (i < text.size() && !text.at(i).isSpace() && text.at(i) != QLatin1Char('='))
            ++i;
        const QString name = text.mid(nameStart, i - nameStart);
        skipSpace();
        if (i < text.size() && text.at(i) == QLatin1Char('='))
            ++i;
        skipSpace();
        if (i >= text.size()) {
            declaration.complete = false;
            return declaration;
        }
        const QChar quote = text.at(i);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            return declaration;
        const int end = text.indexOf(quote, i + 1);
        if (end < 0) {
            declaration.complete = false;
            return declaration;
        }
        if (name == QLatin1String("encoding"))
            declaration.encodings.append(text.mid(i + 1, end - i - 1));
        i = end + 1;
    }
}

Declaration declarationOf(const QByteArray& head)
{
    QString text = decodedHead(head.left(EncodingDeclaration::headSize));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return readDeclaration(text);
}

} // namespace

QString EncodingDeclaration::declaredName(const QByteArray& head)
{
    const QStringList encodings = declarationOf(head).encodings;
    return encodings.isEmpty() ? QString() : encodings.constLast();
}

bool EncodingDeclaration::isUnsafe(const QByteArray& head)
{
    const Declaration declaration = declarationOf(head);
    // A declaration longer than the head (padded with white space) cannot be told safe.
    if (!declaration.complete && head.size() >= headSize)
        return true;
    for (const QString& name : declaration.encodings) {
        for (const QChar c : name) {
            if (c.unicode() >= 0x80)
                return true;
        }
    }
    return false;
}
