#pragma once

#include "CompiledSchema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class GrammarStore;
class SchemaCatalog;

// The schemas of one schema folder, each loaded once and then shared by every parser on every
// thread that checks a document against it. A schema is loaded by the first thread that asks
// for it while the others asking for the same schema wait; different schemas load side by side.
// With a store, a schema is deserialized from it when its entry is current and written to it
// after a clean load. Grammars stay while the folder is in use: the start of each run drops
// those whose files have changed since.
class SchemaGrammarCache : public std::enable_shared_from_this<SchemaGrammarCache>
{
public:
    using Schema = std::shared_ptr<const CompiledSchema>;

    // With a catalog, what a schema includes or imports by an address the catalog maps is read
    // from the file it maps it to.
    explicit SchemaGrammarCache(std::shared_ptr<const GrammarStore> store = nullptr,
                                std::shared_ptr<const SchemaCatalog> catalog = nullptr);
    // Gives the memory of the grammars back to the system.
    ~SchemaGrammarCache();
    SchemaGrammarCache(const SchemaGrammarCache&) = delete;
    SchemaGrammarCache& operator=(const SchemaGrammarCache&) = delete;

    // The schema, ready to be shared; loaded on first use. Safe to call from any thread.
    Schema grammarFor(const QString& schemaPath);

    // What an item handed to loadAhead() needs: a schema path, or empty for none.
    using SchemaOf = std::function<QString(const QString& item)>;
    // Loads schemas in the background, a few at a time, so that checking finds them ready:
    // those the items name, in their order, each item a schema path itself when schemaOf is
    // empty. Documents that need one of them meanwhile wait for its load rather than load it
    // again; a schema already loaded or loading is passed over. The loaders share the ownership
    // of the cache, which must be held by a shared_ptr: a load cannot be interrupted, and a
    // schema whose load never ends must not keep whoever lets the cache go waiting.
    void loadAhead(const QStringList& items, const SchemaOf& schemaOf = SchemaOf());
    // The loaders ahead start no further schema.
    void stopLoadingAhead() { m_stopLoading = true; }
    // Forgets the grammars whose files changed since they were loaded.
    void dropStale();

    // Loads the schema and whatever it includes, imports or redefines from its folder, for the
    // caller alone. Checks that do not share grammars load through here too, so both ways see
    // the same problems.
    static std::unique_ptr<CompiledSchema> load(const QString& schemaPath,
                                                const SchemaCatalog* catalog = nullptr);

private:
    // The schema, loaded here unless it is loaded or loading already; then, when wait is false,
    // null at once.
    Schema shared(const QString& schemaPath, bool wait);
    Schema obtain(const QString& schemaPath) const;

    const std::shared_ptr<const GrammarStore> m_store;
    const std::shared_ptr<const SchemaCatalog> m_catalog;
    std::mutex m_mutex;
    QHash<QString, std::shared_future<Schema>> m_schemas;
    std::atomic<bool> m_stopLoading{false};
};
