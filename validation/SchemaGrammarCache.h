#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

// The schemas of one validation run, each loaded once and then shared read-only by every
// parser that validates a document against it, on any thread. Loading a real schema set
// costs far more than checking a document, so a run over hundreds of documents loads each
// schema file once instead of once per document. Dropped at the end of the run, so a schema
// edited between runs is read afresh.
class SchemaGrammarCache
{
public:
    struct Grammar
    {
        // The schema with everything it imports; locked, so parsers only read it.
        std::unique_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> pool;
        // Remote references the schema made while loading; each document reports them.
        QStringList blockedReferences;
    };

    SchemaGrammarCache();
    ~SchemaGrammarCache();
    SchemaGrammarCache(const SchemaGrammarCache&) = delete;
    SchemaGrammarCache& operator=(const SchemaGrammarCache&) = delete;

    // The loaded schema, or null when it did not load: such a schema is not cached as if it
    // had, and every document naming it is checked the long way, with its own diagnostics.
    const Grammar* grammarFor(const QString& schemaPath);

private:
    std::unique_ptr<Grammar> load(const QString& schemaPath) const;

    // Documents on several threads may ask for the same schema at once.
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<Grammar>> m_grammars;
};
