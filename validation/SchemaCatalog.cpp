#include "SchemaCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// libxml2 takes a file that is not a catalog, or not XML at all, as an empty catalog.
bool isCatalog(const QByteArray& path)
{
    xmlDocPtr doc = xmlReadFile(path.constData(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    const xmlNode* root = xmlDocGetRootElement(doc);
    const bool catalog = root && root->ns && xmlStrEqual(root->name, BAD_CAST "catalog") &&
                         xmlStrEqual(root->ns->href, XML_CATALOGS_NAMESPACE);
    xmlFreeDoc(doc);
    return catalog;
}

// libxml2 answers with a URI or, for a target relative to a catalog read from a path, with
// that path escaped as a URI is (a folder "Схемы 4.1" comes back as "%D0%A1...%204.1"); only a
// local file is of use.
QString localFile(xmlChar* resolved)
{
    if (!resolved)
        return QString();
    const QByteArray text(reinterpret_cast<const char*>(resolved));
    xmlFree(resolved);
    const QUrl url(QString::fromUtf8(text));
    if (url.isLocalFile())
        return QDir::cleanPath(url.toLocalFile());
    if (text.startsWith('/'))
        return QDir::cleanPath(QUrl::fromPercentEncoding(text));
    return QString();
}

} // namespace

SchemaCatalog::SchemaCatalog(_xmlCatalog* catalog, QStringList files)
    : m_catalog(catalog)
    , m_files(std::move(files))
{}

SchemaCatalog::~SchemaCatalog()
{
    xmlFreeCatalog(m_catalog);
}

std::shared_ptr<const SchemaCatalog> SchemaCatalog::load(const QStringList& files, QString* error)
{
    xmlInitParser();
    xmlCatalogPtr catalog = nullptr;
    QStringList absolute;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) {
            *error = QStringLiteral("Каталог XML %1 не найден или недоступен.").arg(file);
            xmlFreeCatalog(catalog);
            return nullptr;
        }
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        absolute.append(info.absoluteFilePath());
        // The first file is the catalog; each further one is consulted after it, as libxml2
        // does with the files of XML_CATALOG_FILES.
        const bool added = !isCatalog(path) ? false
                           : catalog ? xmlACatalogAdd(catalog, BAD_CAST "nextCatalog", nullptr,
                                                      BAD_CAST path.constData()) == 0
                                     : (catalog = xmlLoadACatalog(path.constData())) != nullptr;
        if (!added) {
            *error = QStringLiteral("Файл %1 не удалось прочитать как каталог XML.").arg(file);
            xmlFreeCatalog(catalog);
            return nullptr;
        }
    }
    if (!catalog) {
        *error = QStringLiteral("Не указан ни один каталог XML.");
        return nullptr;
    }
    return std::shared_ptr<const SchemaCatalog>(new SchemaCatalog(catalog, absolute));
}

QStringList SchemaCatalog::filesFromEnvironment()
{
    const QString value = QString::fromLocal8Bit(qgetenv("XML_CATALOG_FILES"));
    QStringList files;
    for (const QString& entry : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QUrl url(entry);
        files.append(url.isLocalFile() ? url.toLocalFile() : entry);
    }
    return files;
}

QString SchemaCatalog::resolve(const QString& address) const
{
    const QByteArray id = address.toUtf8();
    const std::lock_guard<std::mutex> lock(m_mutex);
    const QString system =
        localFile(xmlACatalogResolve(m_catalog, nullptr, BAD_CAST id.constData()));
    if (!system.isEmpty())
        return system;
    return localFile(xmlACatalogResolveURI(m_catalog, BAD_CAST id.constData()));
}
