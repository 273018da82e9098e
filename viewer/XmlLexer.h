#pragma once

#include <QtGlobal>

// Reads XML one character at a time and says how each character is coloured: tag delimiters
// and names, attribute names, quoted values, comments, CDATA, declarations and processing
// instructions. It needs no look-ahead and no other state than one byte, so a text can be
// coloured from any point whose state is known — the start of a line in the middle of a file,
// or a place inside a line of megabytes — and the state at every line start can be found in
// one pass over the raw bytes (every character it looks at is ASCII; in UTF-8 no byte of a
// longer character is).
class XmlLexer
{
public:
    enum Colour : quint8 { Plain, Tag, AttributeName, AttributeValue, Comment };

    using State = quint8;
    static constexpr State Start = 0;

    // The state after the character c (its UTF-16 code unit, or one byte of UTF-8); colour
    // receives the character's colour. recolour receives how many characters before c turn
    // out to be a comment or CDATA opener now that c completes it (0 mostly).
    static State step(State state, char16_t c, Colour* colour, int* recolour);
};
