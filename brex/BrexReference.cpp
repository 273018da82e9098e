/*
 * Builds a BREX reference from a dmRefIdent and forms the file-name stem for the issue and
 * language it names.
 */
#include "BrexReference.h"

BrexReference BrexReference::fromDmRefIdent(xmlNodePtr dmRefIdent)
{
    return {ModuleName::fromElement(ModuleName::DataModule, dmRefIdent)};
}

QString BrexReference::fileStem() const
{
    QString stem = module.key();
    if (!module.issue.isEmpty())
        stem += QLatin1Char('_') + module.issue;
    // A language without an issue names no file.
    if (!module.issue.isEmpty() && !module.language.isEmpty())
        stem += QLatin1Char('_') + module.language;
    return stem;
}
