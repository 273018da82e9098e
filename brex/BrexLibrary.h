#pragma once

#include "BrexFolderIndex.h"
#include "BrexReference.h"
#include "BrexRuleSet.h"
#include "validation/Finding.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <mutex>

// The BREX files of one run: found by code in the documents' folders and the rules folders,
// each read and compiled once, and shared by the threads that check documents.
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

    // missing: the level of the finding about a BREX of a chain that is nowhere to be found.
    BrexLibrary(QStringList rulesFolders, Finding::Level missing);

    // The rule sets that govern a document in documentFolder that names the BREX (at line of
    // the document). Thread-safe.
    Chain chain(const BrexReference& reference, uint64_t line, const QString& documentFolder) const;

private:
    struct Loaded
    {
        std::shared_ptr<const BrexRuleSet> set;
        QString error;
    };

    BrexFolderIndex::Found locate(const BrexReference& reference, const QStringList& folders) const;
    const Loaded& load(const QString& path) const;

    const QStringList m_rulesFolders;
    const Finding::Level m_missing;
    mutable std::mutex m_mutex;
    mutable std::map<QString, std::unique_ptr<BrexFolderIndex>> m_indexes;
    mutable QHash<QString, Loaded> m_loaded;
};
