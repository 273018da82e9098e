#include "SchemaGrammarCache.h"

#include "BoundedParser.h"
#include "OfflineEntityResolver.h"
#include "ValidatorError.h"
#include "XStr.h"
#include "XmlSchemaValidator.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/common/Grammar.hpp>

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

private:
    void add(const SAXParseException& e)
    {
        const QString file = XStr(e.getSystemId()).q_str();
        const QString message = ValidatorError::parserText(e.getMessage()).trimmed();
        const QString problem =
            file.isEmpty()
                ? QStringLiteral("Ошибка разбора схемы %1: %2").arg(m_schemaPath, message)
                : QStringLiteral("Ошибка разбора схемы %1, строка %2, столбец %3: %4")
                      .arg(file)
                      .arg(e.getLineNumber())
                      .arg(e.getColumnNumber())
                      .arg(message);
        // Xerces reports some faults once for every use of the faulty construct.
        if (!problems.contains(problem))
            problems << problem;
    }

    QString m_schemaPath;
};

} // namespace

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
    // Shared by the documents to come: locked, so that their parsers add nothing to it.
    grammar->pool->lockPool();
    QMutexLocker lock(&m_mutex);
    m_grammars.insert(key, grammar);
    return grammar.get();
}

std::unique_ptr<SchemaGrammarCache::Grammar> SchemaGrammarCache::load(const QString& schemaPath)
{
    auto grammar = std::make_unique<Grammar>();
    grammar->pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);

    OfflineEntityResolver resolver(QFileInfo(schemaPath).absolutePath());
    SchemaProblemCollector collector(schemaPath);
    bool loaded = false;
    {
        // The grammar outlives the loader, so the loader has no memory of its own.
        BoundedParser<XercesDOMParser> loader(grammar->pool.get(),
                                              XmlSchemaValidator::entityExpansionLimit, 0);
        loader.setXMLEntityResolver(&resolver);
        loader.setErrorHandler(&collector);
        loader.setDoNamespaces(true);
        loader.setDoSchema(true);
        loaded = loader.loadGrammar(XStr(schemaPath), xercesc::Grammar::SchemaGrammarType, true);
    }

    for (const QString& url : resolver.blockedReferences()) {
        grammar->problems << QStringLiteral(
                                 "Ошибка разбора схемы %1. Внешний ресурс %2 не загружен: при "
                                 "проверке обращения к сети не выполняются, а файла с таким "
                                 "именем нет в папке схем")
                                 .arg(schemaPath, url);
    }
    for (const QString& path : resolver.refusedLocations()) {
        grammar->problems << QStringLiteral("Ошибка разбора схемы %1. Файл %2 не прочитан: "
                                            "схемы берутся только из папки схем")
                                 .arg(schemaPath, path);
    }
    grammar->problems << collector.problems;
    if (!loaded && grammar->problems.isEmpty())
        grammar->problems << QStringLiteral("Ошибка разбора схемы %1").arg(schemaPath);
    return grammar;
}
