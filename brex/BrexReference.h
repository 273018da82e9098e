#pragma once

#include "modules/ModuleName.h"

#include <QString>

#include <libxml/tree.h>

// What a brexDmRef names: a BREX data module and, when the reference gives them, its issue and
// language.
struct BrexReference
{
    // From the dmRefIdent of a dmRef; invalid when it names no whole code.
    static BrexReference fromDmRefIdent(xmlNodePtr dmRefIdent);

    bool isValid() const { return module.isValid(); }
    // The start of the file names of the issue asked for ("DMC-…_001-00_RU-RU"), or of the
    // module's files when no issue is named.
    QString fileStem() const;

    ModuleName module;
};
