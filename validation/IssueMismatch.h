#pragma once

#include "Finding.h"

#include <QString>

#include <optional>

// A document's schema address names the S1000D issue it is written to
// (".../S1000D_4-1/xml_schema_flat/descript.xsd"); a schema found by file name alone in a folder
// may belong to another issue. Tells when it does, so that a folder holding modules of two
// issues is not quietly checked against one issue's schemas.
class IssueMismatch
{
public:
    // The issue an address or a text names, as "4-1"; empty when it names none.
    static QString issueIn(const QString& text);
    // The issue of a schema file: the first one its text names (S1000D schemas import the
    // schemas of their issue by address), else the one its path names; empty when neither does.
    // Read once per file and change, from any thread.
    static QString issueOfSchema(const QString& schemaPath);
    // The warning about the run when the address names an issue and the schema carries another.
    static std::optional<Finding> between(const QString& location, const QString& schemaPath);
};
