#pragma once

#include <QString>

#include <cstdint>

// What kept a check from reading or judging a document, as the check knows it: a kind and the
// one thing the kind needs to be told. The check makes no sentence of it; the outputs word it
// (FaultText), each the same way.
struct DocumentFault
{
    enum class Kind : uint8_t {
        None,
        // The file cannot be opened.
        Unreadable,
        // The path is something else than a file; detail: what it is.
        NotRegularFile,
        // The XML declaration names its encoding in a way the parser must not be given.
        UnsafeEncoding,
        NotWellFormed,
        // The check itself failed; detail: how.
        CheckFailed,
        // An object that needs no schema names none; detail: its root element.
        NoSchemaNeeded,
        // A module names no schema.
        SchemaNotNamed,
        // detail: the schema's file name.
        SchemaNotFound,
        // The schema does not load cleanly; detail: its file name.
        SchemaUnusable,
        // The checks went on past the time limit; detail: the limit in milliseconds.
        OverTime,
        // Checks beyond the schema: the document could not be read for them.
        NotRead,
    };

    Kind kind = Kind::None;
    QString detail;

    bool isNone() const { return kind == Kind::None; }
};
