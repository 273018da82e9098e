#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

struct _xmlCatalog;

// OASIS XML catalogs that map the addresses documents and schemas give to local files, read
// and resolved by libxml2: system, uri, rewriteSystem, rewriteURI, delegate and nextCatalog
// entries as libxml2 knows them. Several files are tried in the order given. Resolving may load
// a further catalog file, so every lookup holds a lock: checks on many threads share one
// catalog.
class SchemaCatalog
{
public:
    ~SchemaCatalog();
    SchemaCatalog(const SchemaCatalog&) = delete;
    SchemaCatalog& operator=(const SchemaCatalog&) = delete;

    // The catalog of the files; null, with the reason in a Russian sentence, when one of them
    // cannot be read as a catalog.
    static std::shared_ptr<const SchemaCatalog> load(const QStringList& files, QString* error);
    // The files of the XML_CATALOG_FILES variable, as libxml2 reads it: separated by spaces.
    static QStringList filesFromEnvironment();

    // The local file an address maps to, as a system identifier or as a URI; empty when the
    // catalog does not map it to a local file.
    QString resolve(const QString& address) const;
    const QStringList& files() const { return m_files; }

private:
    SchemaCatalog(_xmlCatalog* catalog, QStringList files);

    _xmlCatalog* m_catalog;
    QStringList m_files;
    mutable std::mutex m_mutex;
};
