#pragma once

#include "validation/CheckKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Every kind of check the program has, in the order a document is checked and its findings
// listed. The command line, the outputs and the workbook go through this list; a new kind is
// its own folder, its descriptor and one line here.
namespace CheckKinds {

const QVector<CheckKind>& all();

// The kinds of the given ids, in the order of all(); ids not known are left out.
QVector<CheckKind> named(const QStringList& ids);

} // namespace CheckKinds
