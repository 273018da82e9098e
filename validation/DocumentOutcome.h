#pragma once

#include "FileValidationReport.h"

#include <QString>

#include <optional>

// Everything checking one document produced, gathered so that documents can be checked on
// several threads and still be reported one after the other, in the order of the run.
struct DocumentOutcome
{
    FileValidationReport report;
    // The complaint of the reader that looked for the schema name, though the parser read the
    // document.
    QString readerError;
    // The schema check cannot tell on its own that the document is well-formed.
    bool possiblyMalformed = false;
    // What the check found about the run rather than the document, once for the run to say.
    std::optional<Finding> runFinding;
};
