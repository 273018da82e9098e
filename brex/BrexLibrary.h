#pragma once

#include "BrexReference.h"
#include "BrexRuleSet.h"
#include "validation/Finding.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>

// The BREX files of one run: found by code in the documents' folders and the rules folders,
// each read and compiled once, and shared by the threads that check documents.
class ModuleFolders;

class BrexLibrary
{
public:
    struct Chain
    {
        // Nearest first: the BREX the document names, then the one that one builds on, ...
        QVector<std::shared_ptr<const BrexRuleSet>> sets;
        // Why the chain is shorter than the references ask: a BREX not found or not readable.
        QVector<Finding> problems;
    };

    // missing: the level of the finding about a BREX of a chain that is nowhere to be found;
    // listings: the run's listings of the folders, where BREX modules are looked up.
    BrexLibrary(QStringList rulesFolders, Finding::Level missing,
                std::shared_ptr<ModuleFolders> listings);

    // The rule sets that govern a document in documentFolder that names the BREX (at line of
    // the document). Thread-safe.
    Chain chain(const BrexReference& reference, uint64_t line, const QString& documentFolder) const;

private:
    struct Loaded
    {
        std::shared_ptr<const BrexRuleSet> set;
        QString error;
    };

    struct Found
    {
        // Empty when no folder has a module of the code.
        QString path;
        // False when another issue than the one asked for is all there is.
        bool asked = true;
    };

    Found locate(const BrexReference& reference, const QStringList& folders) const;
    const Loaded& load(const QString& path) const;

    const QStringList m_rulesFolders;
    const Finding::Level m_missing;
    mutable std::mutex m_mutex;
    const std::shared_ptr<ModuleFolders> m_listings;
    mutable QHash<QString, Loaded> m_loaded;
};
