#pragma once

#include "LibxmlDocument.h"
#include "validation/DocumentRules.h"

// A check beyond the schema that works on the document as libxml2 reads it. Checks of this
// kind run on their own or, through CombinedCheck, several on one reading of each document.
class LibxmlCheck : public DocumentRules
{
public:
    // A document larger than this is not read for such checks.
    static constexpr qint64 maxDocumentBytes = qint64(64) << 20;

    // Reads the document and checks it; a document that cannot be read is told to failed().
    void check(const QString& filename, const QString& schemaName,
               FileValidationReport& report) const override;
    // Checks a document already read. Called on several threads at once.
    virtual void checkRead(const LibxmlDocument& document, const QString& filename,
                           const QString& schemaName, FileValidationReport& report) const = 0;

    // Why a document could not be read, as failed() is told it.
    static QString unreadable(const QString& why);
};
