#pragma once

#include <QByteArray>
#include <QString>

// The encoding that the XML or text declaration at the start of a file names. Xerces hands that
// name to ICU, which copies it into a buffer of 60 bytes after counting it in UTF-16 code units:
// a name with characters beyond ASCII (never a valid encoding name) overflows the buffer and
// ends the program. Such a name is therefore found and refused before Xerces reads the file.
class EncodingDeclaration
{
public:
    // The first bytes of a file are enough: the declaration must come first.
    static constexpr int headSize = 4096;

    // The declared name as far as it could be read; empty when the head declares none.
    static QString declaredName(const QByteArray& head);
    // The head declares an encoding whose name holds characters beyond ASCII, or a declaration
    // that does not end within the head.
    static bool isUnsafe(const QByteArray& head);
};
