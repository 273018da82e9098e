#pragma once

#include "LibxmlDocument.h"
#include "validation/DocumentRules.h"

#include <memory>

class ModuleFolders;

// A check beyond the schema that works on the document as libxml2 reads it. Checks of this
// kind run on their own or, through CombinedCheck, several on one reading of each document.
class LibxmlCheck : public DocumentRules
{
public:
    // A document larger than this is not read for such checks.
    static constexpr qint64 maxDocumentBytes = qint64(64) << 20;

    // A run of this check alone: the folders it looks modules up in are its own.
    void startRun(const QStringList& documents = {}) final;
    // A run that looks modules up in folders shared with the other checks of the run, so that
    // all see the same modules and each folder is listed once.
    virtual void startRun(const QStringList& documents, std::shared_ptr<ModuleFolders> folders) = 0;
    // Reads the document and checks it; a document that cannot be read is told to failed().
    void check(const QString& filename, const QString& schemaName,
               FileValidationReport& report) const override;
    // Checks a document already read. Called on several threads at once.
    virtual void checkRead(const LibxmlDocument& document, const QString& filename,
                           const QString& schemaName, FileValidationReport& report) const = 0;

    // Why a document could not be read, as failed() is told it.
    static QString unreadable(const QString& why);
};
