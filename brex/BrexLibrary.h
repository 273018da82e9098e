#pragma once

#include "BrexFolderIndex.h"
#include "BrexRuleSet.h"
#include "DmCode.h"
#include "validation/Finding.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>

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

    explicit BrexLibrary(QStringList rulesFolders);

    // The rule sets that govern a document in documentFolder that names the BREX code (at
    // line of the document). Thread-safe.
    Chain chain(const DmCode& code, uint64_t line, const QString& documentFolder) const;

private:
    struct Loaded
    {
        std::shared_ptr<const BrexRuleSet> set;
        QString error;
    };

    QString locate(const DmCode& code, const QStringList& folders) const;
    const Loaded& load(const QString& path) const;

    const QStringList m_rulesFolders;
    mutable QMutex m_mutex;
    mutable std::map<QString, std::unique_ptr<BrexFolderIndex>> m_indexes;
    mutable QHash<QString, Loaded> m_loaded;
};
