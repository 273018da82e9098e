#pragma once

#include "BrexOptions.h"
#include "modules/LibxmlCheck.h"
#include "validation/CheckKind.h"

#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class BrexLibrary;

// The business-rules check of a run: each document is held against the BREX it names in
// dmStatus/brexDmRef and the BREX that one builds on, found in the document's folder and then
// in the rules folders. No rules come with the program.
class BrexCheck : public LibxmlCheck
{
public:
    explicit BrexCheck(QStringList rulesFolders, BrexOptions options = {});
    ~BrexCheck() override;

    static const CheckKind& kind();

    QStringList checks() const override;
    using LibxmlCheck::startRun;
    void startRun(const QStringList& documents, std::shared_ptr<ModuleFolders> folders) override;
    void checkRead(const LibxmlDocument& document, const QString& filename,
                   const QString& schemaName, FileValidationReport& report) const override;
    void failed(const QString& why, FileValidationReport& report) const override;
    QVector<Finding> runFindings() const override;

private:
    void keepRunFindings(const QVector<Finding>& findings) const;

    const QStringList m_rulesFolders;
    const BrexOptions m_options;
    // Replaced between runs only, while no document is being checked.
    std::shared_ptr<const BrexLibrary> m_library;
    // The rules of the run that cannot be evaluated, each once, ordered by rule set, line and
    // text, so that neither the number of threads nor the order of documents changes them.
    mutable std::mutex m_runFindingsMutex;
    mutable std::map<std::tuple<QString, uint32_t, QString>, Finding> m_runFindings;
    mutable QSet<const void*> m_setsTold;
};
