#pragma once

#include "GrammarDependencies.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <xercesc/util/XMLEntityResolver.hpp>

class SchemaCatalog;

// Keeps every check off the network and every schema inside the schema folder. Remote
// schemas, DTDs and entities are never fetched: the W3C schema of the xml namespace is answered
// from the program's own copy, any other remote reference by the file of the same name in the
// schema folder. A schema file outside the folder is never read, nor is any schema a document
// names by its own location hints: the parser gets an empty stand-in instead, and what was
// left out is remembered, so the report can name it.
class OfflineEntityResolver : public XERCES_CPP_NAMESPACE::XMLEntityResolver
{
public:
    struct OversizedFile
    {
        QString path;
        qint64 size = 0;
    };

    // Loading a schema: everything it reads lies in the schema folder, or is where the catalog
    // maps the address it is named by.
    explicit OfflineEntityResolver(QString schemaDir = QString(),
                                   const SchemaCatalog* catalog = nullptr);
    // Checking a document against `chosenSchema`, already loaded: the document's location
    // hints are not followed; its own entities are read as usual.
    OfflineEntityResolver(QString schemaDir, QString chosenSchema);

    XERCES_CPP_NAMESPACE::InputSource*
    resolveEntity(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resourceIdentifier) override;

    // Remote references with no file of the same name in the schema folder.
    const QStringList& blockedReferences() const { return m_blocked; }
    // Schema locations not followed: files outside the schema folder, the document's hints.
    const QStringList& refusedLocations() const { return m_refused; }
    // Loading a schema: every file handed to the parser so far, the schema itself included
    // when it was opened through schemaSource().
    const GrammarDependencies& dependencies() const { return m_dependencies; }
    // Loading a schema: files of the folder left unread for being larger than any schema
    // (SchemaSizeLimit); whatever referred to them got an empty stand-in.
    const QVector<OversizedFile>& oversizedFiles() const { return m_oversized; }

    // A schema file of the folder, for the parser to read; recorded when loading a schema.
    // Null, with the file recorded among oversizedFiles(), when it is too large to be a schema.
    XERCES_CPP_NAMESPACE::InputSource* schemaSource(const QString& path);

    static bool isRemote(const QString& systemId);

private:
    XERCES_CPP_NAMESPACE::InputSource* refuse(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* id,
                                              QStringList& list, const QString& location);
    bool isInSchemaDir(const QString& path) const;

    QString m_schemaDir;
    QString m_chosenSchema;
    const SchemaCatalog* m_catalog = nullptr;
    bool m_loadingSchema = true;
    QStringList m_blocked;
    QStringList m_refused;
    QVector<OversizedFile> m_oversized;
    GrammarDependencies m_dependencies;
};
