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
    // The name of an entry's code in the parser's enumeration; empty for a code not in the table.
    static QString nameOf(ParserMessageCatalogue::Domain domain, int code);
    // The Russian template of the entry of that name, places shown as «…».
    static QString describe(const QString& name);
    // The entry's Russian template with the message's values in its places, kept as they are.
    static QString render(const ParserMessageCatalogue::Entry& entry);
};
