#pragma once

#include "BrexOptions.h"
#include "LibxmlCheck.h"

#include <QStringList>

#include <memory>

class BrexLibrary;

// The business-rules check of a run: each document is held against the BREX it names in
// dmStatus/brexDmRef and the BREX that one builds on, found in the document's folder and then
// in the rules folders. No rules come with the program.
class BrexCheck : public LibxmlCheck
{
public:
    explicit BrexCheck(QStringList rulesFolders, BrexOptions options = {});
    ~BrexCheck() override;

    void startRun(const QStringList& documents = {}) override;
    void checkRead(const LibxmlDocument& document, const QString& filename,
                   const QString& schemaName, FileValidationReport& report) const override;
    void failed(const QString& why, FileValidationReport& report) const override;

private:
    const QStringList m_rulesFolders;
    const BrexOptions m_options;
    // Replaced between runs only, while no document is being checked.
    std::shared_ptr<const BrexLibrary> m_library;
};
