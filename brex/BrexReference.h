#pragma once

#include "modules/DmCode.h"

#include <QString>

#include <libxml/tree.h>

// What a brexDmRef names: the code of a BREX module and, when the reference gives them, its
// issue and language.
struct BrexReference
{
    // From the dmRefIdent of a dmRef; an invalid code when there is none.
    static BrexReference fromDmRefIdent(xmlNodePtr dmRefIdent);

    bool isValid() const { return code.isValid(); }
    // The start of the file names of the issue asked for ("DMC-…_001-00_RU-RU"), or of the
    // module's files when no issue is named.
    QString fileStem() const;

    DmCode code;
    // Issue and in-work number as one number (001-02 gives 102); -1 when none is named.
    int issue = -1;
    // "RU-RU"; empty when none is named.
    QString language;
};
