#include "SchemaGrammarCache.h"

#include "BoundedParser.h"
#include "DetachedWork.h"
#include "DiagnosticTranslator.h"
#include "Finding.h"
#include "GrammarStore.h"
#include "HeapRelease.h"
#include "OfflineEntityResolver.h"
#include "SchemaSizeLimit.h"
#include "ShareableGrammar.h"
#include "XStr.h"
#include "XmlSchemaValidator.h"

#include "GrammarPool.h"
#include <QFileInfo>
#include <QThread>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <algorithm>

using namespace xercesc;

namespace {

// Every error met in any file of the schema is a problem of the schema. Warnings do not stop
// a schema from being used and are left out.
class SchemaProblemCollector : public ErrorHandler
{
public:
    explicit SchemaProblemCollector(QString schemaPath)
        : m_schemaPath(std::move(schemaPath))
    {}

    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { add(e); }
    void fatalError(const SAXParseException& e) override { add(e); }
    void resetErrors() override {}

    QStringList problems;
    QHash<QString, QString> originals;

private:
    void add(const SAXParseException& e)
    {
        const QString file = XStr(e.getSystemId()).q_str();
        const QString original = Finding::parserText(e.getMessage()).trimmed();
        const auto problem = [&](const QString& message) {
            return file.isEmpty()
                       ? QStringLiteral("Ошибка разбора схемы %1: %2").arg(m_schemaPath, message)
                       : QStringLiteral("Ошибка разбора схемы %1, строка %2, столбец %3: %4")
                             .arg(file)
                             .arg(e.getLineNumber())
                             .arg(e.getColumnNumber())
                             .arg(message);
        };
        const QString russian = problem(DiagnosticTranslator::translate(original));
        // Xerces reports some faults once for every use of the faulty construct.
        if (!problems.contains(russian)) {
            problems << russian;
            originals.insert(russian, problem(original));
        }
    }

    QString m_schemaPath;
};

} // namespace

SchemaGrammarCache::SchemaGrammarCache(std::shared_ptr<const GrammarStore> store,
                                       std::shared_ptr<const SchemaCatalog> catalog)
    : m_store(std::move(store))
    , m_catalog(std::move(catalog))
{}

SchemaGrammarCache::~SchemaGrammarCache()
{
    // A schema set's grammars take hundreds of megabytes in many small blocks; without the trim
    // the allocator keeps the pages and the program stays as large as with the set in use.
    m_schemas.clear();
    HeapRelease::giveBack();
}

SchemaGrammarCache::Schema SchemaGrammarCache::grammarFor(const QString& schemaPath)
{
    return shared(schemaPath, true);
}

SchemaGrammarCache::Schema SchemaGrammarCache::shared(const QString& schemaPath, bool wait)
{
    std::promise<Schema> promise;
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto known = m_schemas.constFind(schemaPath);
    if (known != m_schemas.constEnd()) {
        if (!wait)
            return nullptr;
        const std::shared_future<Schema> pending = *known;
        lock.unlock();
        return pending.get();
    }
    m_schemas.insert(schemaPath, promise.get_future().share());
    lock.unlock();
    try {
        Schema schema = obtain(schemaPath);
        promise.set_value(schema);
        return schema;
    } catch (...) {
        // Whoever waits for this schema meets the same failure.
        promise.set_exception(std::current_exception());
        if (wait)
            throw;
        return nullptr; // told to the document that needs this schema, when one does
    }
}

SchemaGrammarCache::Schema SchemaGrammarCache::obtain(const QString& schemaPath) const
{
    std::shared_ptr<CompiledSchema> schema;
    if (m_store)
        schema = m_store->read(schemaPath, m_catalog.get());
    if (!schema) {
        schema = load(schemaPath, m_catalog.get());
        // Stored unlocked: Xerces records the lock in the data, and a pool read back locked
        // lacks the string pool that locking creates.
        if (m_store && schema->pool && schema->problems.isEmpty()) {
            // Read now, while the schema's files are fresh in memory, so that every later run
            // finds the declarations with the grammar.
            schema->declarations = SchemaDeclarationIndex::forSchema(schemaPath);
            m_store->write(schemaPath, *schema);
        }
    }
    if (schema->pool)
        ShareableGrammar::prepare(*schema->pool);
    return schema;
}

void SchemaGrammarCache::loadAhead(const QStringList& items, const SchemaOf& schemaOf)
{
    auto next = std::make_shared<std::atomic<int>>(0);
    const int loaders = std::min(QThread::idealThreadCount(), int(items.size()));
    for (int i = 0; i < loaders; ++i) {
        std::thread([self = shared_from_this(), items, schemaOf, next,
                     token = std::make_unique<DetachedWork::Token>()]() mutable {
            for (int at = (*next)++; at < items.size() && !self->m_stopLoading; at = (*next)++) {
                const QString schemaPath = schemaOf ? schemaOf(items.at(at)) : items.at(at);
                if (!schemaPath.isEmpty())
                    self->shared(schemaPath, false);
            }
            // The grammars may go with the last owner, before the thread is no longer counted.
            self.reset();
            token.reset();
        }).detach();
    }
}

void SchemaGrammarCache::dropStale()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_schemas.begin(); it != m_schemas.end();) {
        const bool loaded = it->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        bool stale = false;
        if (loaded) {
            try {
                stale = !it->get()->dependencies.areCurrent(m_catalog.get());
            } catch (...) {
                stale = true; // a load that failed is tried again
            }
        }
        it = stale ? m_schemas.erase(it) : std::next(it);
    }
}

std::unique_ptr<CompiledSchema> SchemaGrammarCache::load(const QString& schemaPath,
                                                         const SchemaCatalog* catalog)
{
    auto schema = std::make_unique<CompiledSchema>();
    schema->pool = std::make_unique<GrammarPool>(XMLPlatformUtils::fgMemoryManager);

    OfflineEntityResolver resolver(QFileInfo(schemaPath).absolutePath(), catalog);
    SchemaProblemCollector collector(schemaPath);
    bool loaded = false;
    // A schema file too large to be one is not parsed at all.
    if (const std::unique_ptr<InputSource> source{resolver.schemaSource(schemaPath)}) {
        // The grammar outlives the loader, so the loader has no memory of its own.
        BoundedParser<XercesDOMParser> loader(schema->pool.get(),
                                              XmlSchemaValidator::entityExpansionLimit, 0);
        loader.setXMLEntityResolver(&resolver);
        loader.setErrorHandler(&collector);
        loader.setDoNamespaces(true);
        loader.setDoSchema(true);
        // Nothing reads a schema's documentation, which is half of a real grammar's size, on
        // disk and in memory.
        loader.setIgnoreAnnotations(true);
        loaded = loader.loadGrammar(*source, xercesc::Grammar::SchemaGrammarType, true);
    }
    schema->dependencies = resolver.dependencies();

    for (const OfflineEntityResolver::OversizedFile& file : resolver.oversizedFiles()) {
        schema->problems << QStringLiteral("Ошибка разбора схемы %1. Файл %2 не прочитан: его "
                                           "размер — %3, а файл схемы не может быть больше %4")
                                .arg(schemaPath, file.path, SchemaSizeLimit::sizeText(file.size),
                                     SchemaSizeLimit::limitText());
    }

    for (const QString& url : resolver.blockedReferences()) {
        schema->problems << QStringLiteral(
                                "Ошибка разбора схемы %1. Внешний ресурс %2 не загружен: при "
                                "проверке обращения к сети не выполняются, а файла с таким "
                                "именем нет в папке схем")
                                .arg(schemaPath, url);
    }
    for (const QString& path : resolver.refusedLocations()) {
        schema->problems << QStringLiteral("Ошибка разбора схемы %1. Файл %2 не прочитан: "
                                           "схемы берутся только из папки схем")
                                .arg(schemaPath, path);
    }
    schema->problems << collector.problems;
    schema->originalProblems = collector.originals;
    if (!loaded && schema->problems.isEmpty())
        schema->problems << QStringLiteral("Ошибка разбора схемы %1").arg(schemaPath);
    return schema;
}
