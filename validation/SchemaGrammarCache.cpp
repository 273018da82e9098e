#include "SchemaGrammarCache.h"

#include "BoundedParser.h"
#include "OfflineEntityResolver.h"
#include "XStr.h"
#include "XmlSchemaValidator.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/common/Grammar.hpp>

using namespace xercesc;

SchemaGrammarCache::SchemaGrammarCache() = default;

SchemaGrammarCache::~SchemaGrammarCache() = default;

const SchemaGrammarCache::Grammar* SchemaGrammarCache::grammarFor(const QString& schemaPath)
{
    const QPair<Qt::HANDLE, QString> key(QThread::currentThreadId(), schemaPath);
    {
        QMutexLocker lock(&m_mutex);
        const auto known = m_grammars.constFind(key);
        if (known != m_grammars.constEnd())
            return known->get();
    }
    // Only this thread loads under this key, so no other thread waits for the load.
    std::shared_ptr<Grammar> grammar = load(schemaPath);
    QMutexLocker lock(&m_mutex);
    m_grammars.insert(key, grammar);
    return grammar.get();
}

std::unique_ptr<SchemaGrammarCache::Grammar>
SchemaGrammarCache::load(const QString& schemaPath) const
{
    auto grammar = std::make_unique<Grammar>();
    grammar->pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);

    OfflineEntityResolver resolver(QFileInfo(schemaPath).absolutePath());
    {
        // The grammar outlives the loader, so the loader has no memory of its own.
        BoundedParser<XercesDOMParser> loader(grammar->pool.get(),
                                              XmlSchemaValidator::entityExpansionLimit, 0);
        loader.setXMLEntityResolver(&resolver);
        loader.setDoNamespaces(true);
        loader.setDoSchema(true);
        if (!loader.loadGrammar(XStr(schemaPath), xercesc::Grammar::SchemaGrammarType, true))
            return nullptr;
    }
    grammar->pool->lockPool();
    grammar->blockedReferences = resolver.blockedReferences();
    return grammar;
}
