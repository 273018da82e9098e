#pragma once

#include "validation/DocumentRules.h"

#include <QStringList>

#include <memory>

class BrexLibrary;

// The business-rules check of a run: each document is held against the BREX it names in
// dmStatus/brexDmRef and the BREX that one builds on, found in the document's folder and then
// in the rules folders. No rules come with the program.
class BrexCheck : public DocumentRules
{
public:
    // A document larger than this is not read for the rules.
    static constexpr qint64 maxDocumentBytes = qint64(64) << 20;

    explicit BrexCheck(QStringList rulesFolders);
    ~BrexCheck() override;

    void startRun() override;
    void check(const QString& filename, const QString& schemaName,
               FileValidationReport& report) const override;

private:
    const QStringList m_rulesFolders;
    // Replaced between runs only, while no document is being checked.
    std::shared_ptr<const BrexLibrary> m_library;
};
