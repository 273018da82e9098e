/*
 * Gives a LibxmlCheck a run of its own: a private folder listing, and its own reading of each
 * document before checkRead.
 */
#include "LibxmlCheck.h"

#include "ModuleFolders.h"

void LibxmlCheck::startRun(const QStringList& documents)
{
    startRun(documents, std::make_shared<ModuleFolders>());
}

void LibxmlCheck::check(const QString& filename, const QString& schemaName,
                        FileValidationReport& report) const
{
    QString why;
    const std::unique_ptr<LibxmlDocument> document =
        LibxmlDocument::read(filename, maxDocumentBytes, &why);
    if (document)
        checkRead(*document, filename, schemaName, report);
    else
        failed(unreadable(why), report);
}

// CombinedCheck uses the same text, so an unreadable document is reported alike either way.
QString LibxmlCheck::unreadable(const QString& why)
{
    return QStringLiteral("документ не удалось прочитать: %1").arg(why);
}
