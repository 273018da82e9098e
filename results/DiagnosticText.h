#pragma once

#include "validation/Finding.h"

#include <QString>
#include <QStringList>

// How a diagnostic is written where programs read it: the command line's lines, JUnit, SARIF.
namespace DiagnosticText {

// "warning", "error" or "fatal error".
QString levelName(Finding::Level level);

// The text on one line: a line break or another control character is written as an escape, so
// that no file name or message can forge a line of its own.
QString oneLine(const QString& text);

// The text with every code unit that no UTF-8 or XML reader accepts (a lone surrogate, U+FFFE,
// U+FFFF) replaced by U+FFFD; file names that are not UTF-8 and cut messages can hold them.
QString encodable(const QString& text);

// The text an XML 1.0 file can hold: encodable(), and every control character other than a tab
// or a line end replaced by U+FFFD.
QString xmlText(const QString& text);

// Which text of a diagnostic is written: the program's Russian one, or the parser's own for
// those who search outputs for the parser's words.
enum class Wording { Russian, Original };

// The finding's message in the wording asked for, without surrounding whitespace.
QString message(const Finding& finding, Wording wording);

// The message as a person reads it among findings of every check: "[RULE] message" for the
// checks whose rules a person looks up by id; a schema diagnostic's text is its own.
QString text(const Finding& finding, Wording wording = Wording::Russian);

// "LINE:COL: level: text", the form compilers use.
QString located(const Finding& finding, Wording wording = Wording::Russian);

// The deepest folder that holds all the documents: what the reports name as the documents'
// folder and what their names are given relative to.
QString commonFolder(const QStringList& documents);

} // namespace DiagnosticText
