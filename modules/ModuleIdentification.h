#pragma once

#include "ModuleName.h"

#include <QString>

// The identification a module gives itself in identAndStatusSection: dmIdent of a data module,
// pmIdent of a publication, with the code, the issue, the language and the identExtension.
class ModuleIdentification
{
public:
    // Read up to the end of the identification only. Invalid when the file cannot be read, is
    // no module or gives no whole identification.
    static ModuleName read(const QString& path);
};
