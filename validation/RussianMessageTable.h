#pragma once

#include "ParserMessageCatalogue.h"

#include <QString>
#include <QVector>

// The program's Russian wording of the parser's messages, one template for each entry of the
// parser's catalogue that can reach a user, with the same places {0}…{3} as the parser's.
// The terms follow docs/glossary.md.
class RussianMessageTable
{
public:
    struct Entry
    {
        ParserMessageCatalogue::Domain domain;
        int code;
        // The code's name in the parser's enumeration, for whoever has to find the entry.
        const char* name;
        const char* text;
    };

    static const QVector<Entry>& entries();
    // The Russian template of an entry; empty when the program has none.
    static QString templateFor(ParserMessageCatalogue::Domain domain, int code);
    // The entry's Russian template with the message's values in its places, kept as they are.
    static QString render(const ParserMessageCatalogue::Entry& entry);
};
