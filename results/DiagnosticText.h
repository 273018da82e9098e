#pragma once

#include "validation/RuleFinding.h"
#include "validation/ValidatorError.h"

#include <QString>
#include <QStringList>

// How a diagnostic is written where programs read it: the command line's lines, JUnit, SARIF.
namespace DiagnosticText {

// "warning", "error" or "fatal error".
QString levelName(ValidatorError::Level level);

// The text on one line: a line break or another control character is written as an escape, so
// that no file name or message can forge a line of its own.
QString oneLine(const QString& text);

// The text with every code unit that no UTF-8 or XML reader accepts (a lone surrogate, U+FFFE,
// U+FFFF) replaced by U+FFFD; file names that are not UTF-8 and cut messages can hold them.
QString encodable(const QString& text);

// Which text of a diagnostic is written: the program's Russian one, or the parser's own for
// those who search outputs for the parser's words.
enum class Wording { Russian, Original };

// The diagnostic's message in the wording asked for, without surrounding whitespace.
QString message(const ValidatorError& record, Wording wording);

// "LINE:COL: level: message", the form compilers use.
QString located(const ValidatorError& record, Wording wording = Wording::Russian);

// "[RULE] message": a business-rule finding as every output shows it. A finding about the
// rules themselves (a BREX not found) has no rule of its own and is labelled by its kind.
QString ruleText(const RuleFinding& finding);

// "LINE:COL: level: [RULE] message".
QString located(const RuleFinding& finding);

// The deepest folder that holds all the documents: what the reports name as the documents'
// folder and what their names are given relative to.
QString commonFolder(const QStringList& documents);

} // namespace DiagnosticText
