#include "SchemaFolder.h"

#include "DocumentCheck.h"
#include "DocumentName.h"
#include "GrammarStore.h"

#include <QDir>

QFileInfoList SchemaFolder::schemaFiles(const QString& folder)
{
    // The schemas the window lists for the folder, by the same rule.
    QFileInfoList schemas;
    const QString type = QStringLiteral("xsd");
    const QFileInfoList entries =
        QDir(folder, QString(), QDir::NoSort, QDir::Files | QDir::Readable | QDir::Hidden)
            .entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (DocumentName::isDocument(entry.fileName(), type))
            schemas.append(entry);
    }
    return schemas;
}

void SchemaFolder::setFolder(QString path, SchemaSource::DataSource source)
{
    if (path != m_path)
        releaseGrammars();
    m_path = std::move(path);
    m_source = source;
    m_schemas.clear();
    for (const QFileInfo& entry : schemaFiles(m_path))
        m_schemas.insert(entry.fileName(), entry.absoluteFilePath());
}

void SchemaFolder::clear()
{
    m_path.clear();
    m_schemas.clear();
}

const std::shared_ptr<SchemaGrammarCache>& SchemaFolder::grammars(const ValidationOptions& options)
{
    if (!m_grammars) {
        std::shared_ptr<const GrammarStore> store;
        if (!options.grammarStoreDir.isEmpty())
            store = std::make_shared<GrammarStore>(options.grammarStoreDir);
        m_grammars = std::make_shared<SchemaGrammarCache>(std::move(store), options.catalog);
    }
    return m_grammars;
}

void SchemaFolder::releaseGrammars()
{
    if (!m_grammars)
        return;
    m_grammars->stopLoadingAhead();
    m_grammars.reset();
}

void SchemaFolder::loadAhead(const QStringList& documents, const ValidationOptions& options)
{
    const std::shared_ptr<SchemaGrammarCache>& cache = grammars(options);
    // The schemas the chosen documents name are certain to be needed. Of the others only as
    // many as a whole real set holds: a folder of thousands would fill the memory and the
    // cache with schemas no document may ever name.
    if (!documents.isEmpty())
        cache->loadAhead(documents, schemaOfDocument());
    QStringList names = m_schemas.keys();
    names.sort();
    QStringList others;
    for (const QString& name : names.mid(0, maxSchemasLoadedAhead))
        others.append(m_schemas.value(name));
    cache->loadAhead(others);
}

SchemaGrammarCache::SchemaOf SchemaFolder::schemaOfDocument() const
{
    return [schemas = m_schemas](const QString& document) {
        QString ignored;
        return schemas.value(DocumentCheck::getXsdFilenameFromUrl(
            DocumentCheck::readSchemaLocation(document, &ignored)));
    };
}
