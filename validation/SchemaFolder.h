#pragma once

#include "SchemaGrammarCache.h"
#include "SchemaSource.h"
#include "ValidationOptions.h"

#include <QFileInfoList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// The schema folder the runs use: its schemas by file name, and their grammars, kept from run
// to run while the folder and the options that shape them stay.
class SchemaFolder
{
public:
    // Of a newly chosen folder's schemas that no chosen document names, no more are loaded
    // ahead than this: a real set holds a few dozen.
    static constexpr int maxSchemasLoadedAhead = 48;

    // The schemas of a folder: its readable files named *.xsd in any letter case, as files
    // copied from other systems are. The window lists, and the runs use, these.
    static QFileInfoList schemaFiles(const QString& folder);

    SchemaFolder() = default;
    SchemaFolder(const SchemaFolder&) = delete;
    SchemaFolder& operator=(const SchemaFolder&) = delete;
    ~SchemaFolder() { releaseGrammars(); }

    // Lists the folder's schemas; the grammars of the folder left go at once, for they may
    // take gigabytes.
    void setFolder(QString path, SchemaSource::DataSource source);
    void clear();

    const QString& path() const { return m_path; }
    SchemaSource::DataSource source() const { return m_source; }
    // Each schema's path by its file name.
    const QHash<QString, QString>& schemas() const { return m_schemas; }

    bool hasGrammars() const { return m_grammars != nullptr; }
    // The folder's grammars, made on first use with the options' store and catalog.
    const std::shared_ptr<SchemaGrammarCache>& grammars(const ValidationOptions& options);
    // Lets the grammars go, those still loading ahead included.
    void releaseGrammars();
    // Loads ahead the schemas the documents name, then up to maxSchemasLoadedAhead others.
    void loadAhead(const QStringList& documents, const ValidationOptions& options);
    // The schema a document names, among the folder's.
    SchemaGrammarCache::SchemaOf schemaOfDocument() const;

private:
    QString m_path;
    SchemaSource::DataSource m_source = SchemaSource::Local;
    QHash<QString, QString> m_schemas;
    std::shared_ptr<SchemaGrammarCache> m_grammars;
};
