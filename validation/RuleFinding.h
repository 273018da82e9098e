#pragma once

#include "ValidatorError.h"

#include <QString>

#include <cstdint>

// What a check of a project's business rules found in one document: a rule broken at a place
// of the document, or why the rules could not be applied (their file missing or unreadable,
// a rule that cannot be evaluated).
struct RuleFinding
{
    // The rule's identifier as its rule set names it, shown in brackets before the text.
    QString rule;
    // Which kind of finding it is (DiagnosticRule), for the machine-readable outputs.
    QString kind;
    uint64_t line = 0;
    // The parser that reads documents for the rules keeps no columns: 0 for unknown.
    uint64_t column = 0;
    ValidatorError::Level level = ValidatorError::Error;
    QString message;
    // The rule set the rule comes from, and the line of the rule in it (0 when none).
    QString rulesFile;
    uint64_t rulesLine = 0;
};
