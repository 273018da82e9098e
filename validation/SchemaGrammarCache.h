#pragma once

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

// The schemas of one validation run, each loaded once per checking thread and then used by
// every parser on that thread that validates a document against it. Loading a real schema set
// costs far more than checking a document, so a run over hundreds of documents loads each
// schema file a few times instead of once per document. Xerces builds parts of a grammar
// lazily while documents are validated, so a grammar is never shared between threads. Dropped
// at the end of the run, so a schema edited between runs is read afresh.
class SchemaGrammarCache
{
public:
    struct Grammar
    {
        // The schema with everything it imports; locked once the cache holds it.
        std::unique_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> pool;
        // What went wrong while loading, one complete message each, in the order met. A schema
        // with problems is not used: every document naming it gets these messages.
        QStringList problems;
    };

    SchemaGrammarCache();
    ~SchemaGrammarCache();
    SchemaGrammarCache(const SchemaGrammarCache&) = delete;
    SchemaGrammarCache& operator=(const SchemaGrammarCache&) = delete;

    // The schema as loaded on this thread, with its problems; loaded on first use.
    const Grammar* grammarFor(const QString& schemaPath);

    // Loads the schema and whatever it includes, imports or redefines from its folder. Checks
    // that do not share grammars load through here too, so both ways see the same problems.
    static std::unique_ptr<Grammar> load(const QString& schemaPath);

private:
    // Documents on several threads ask for their schemas at once.
    QMutex m_mutex;
    QHash<QPair<Qt::HANDLE, QString>, std::shared_ptr<Grammar>> m_grammars;
};
