#include "OfflineEntityResolver.h"

#include "RegularFile.h"
#include "SchemaCatalog.h"
#include "SchemaSizeLimit.h"
#include "XStr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

// The schema is a resource of this static library, and a linker keeps a static library's
// resources only when they are named.
static void loadValidationResources()
{
    Q_INIT_RESOURCE(validation);
}

namespace {

const QString xmlNamespaceSchemaResource = QStringLiteral(":/validation/xml.xsd");

const QByteArray& xmlNamespaceSchema()
{
    static const QByteArray schema = [] {
        loadValidationResources();
        QFile file(xmlNamespaceSchemaResource);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return schema;
}

bool isXmlNamespaceSchema(const QUrl& url)
{
    return url.host() == QLatin1String("www.w3.org") &&
           (url.path() == QLatin1String("/2001/xml.xsd") ||
            url.path() == QLatin1String("/2009/01/xml.xsd"));
}

bool isSchemaRequest(const xercesc::XMLResourceIdentifier* id)
{
    return id->getResourceIdentifierType() != xercesc::XMLResourceIdentifier::ExternalEntity &&
           id->getResourceIdentifierType() != xercesc::XMLResourceIdentifier::UnKnown;
}

xercesc::InputSource* memorySource(const QByteArray& bytes, const QString& systemId)
{
    // Adopted by the source, so a stand-in built for one request lives as long as it.
    auto* source = new xercesc::MemBufInputSource(
        reinterpret_cast<const XMLByte*>(bytes.constData()), XMLSize_t(bytes.size()), "");
    source->setSystemId(XStr(systemId));
    return source;
}

// A source with a copy of its own of the bytes.
xercesc::InputSource* ownedMemorySource(const QByteArray& bytes, const QString& systemId)
{
    auto* buffer = new XMLByte[size_t(bytes.size())];
    std::copy(bytes.cbegin(), bytes.cend(), buffer);
    auto* source = new xercesc::MemBufInputSource(buffer, XMLSize_t(bytes.size()), "", true);
    source->setSystemId(XStr(systemId));
    return source;
}

// A schema that declares nothing, in the namespace the request expects: the parser goes on as
// if the schema left out were empty, and only what used it is reported.
xercesc::InputSource* emptySchema(const xercesc::XMLResourceIdentifier* id, const QString& systemId)
{
    const bool hasNamespace =
        id->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::SchemaGrammar ||
        id->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::SchemaImport;
    const QString ns = hasNamespace ? XStr(id->getNameSpace()).q_str() : QString();
    QString text = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"");
    if (!ns.isEmpty())
        text += QStringLiteral(" targetNamespace=\"%1\"").arg(ns.toHtmlEscaped());
    return ownedMemorySource((text + QStringLiteral("/>")).toUtf8(), systemId);
}

QString localPath(const QString& systemId, const QString& baseUri)
{
    const QUrl url(systemId);
    if (url.isLocalFile())
        return QDir::cleanPath(url.toLocalFile());
    if (QDir::isAbsolutePath(systemId))
        return QDir::cleanPath(systemId);
    const QUrl base(baseUri);
    const QString baseFile = base.isLocalFile() ? base.toLocalFile() : baseUri;
    return QDir::cleanPath(QFileInfo(baseFile).absolutePath() + QLatin1Char('/') + systemId);
}

// The same file, however it is named.
QString realPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

} // namespace

OfflineEntityResolver::OfflineEntityResolver(QString schemaDir, const SchemaCatalog* catalog)
    : m_schemaDir(std::move(schemaDir))
    , m_catalog(catalog)
{}

OfflineEntityResolver::OfflineEntityResolver(QString schemaDir, QString chosenSchema)
    : m_schemaDir(std::move(schemaDir))
    , m_chosenSchema(std::move(chosenSchema))
    , m_loadingSchema(false)
{}

bool OfflineEntityResolver::isRemote(const QString& systemId)
{
    const int colon = systemId.indexOf(QLatin1Char(':'));
    // One letter before the colon is a drive, not a scheme; "file:" stays local.
    if (colon < 2)
        return false;
    const QString scheme = systemId.left(colon).toLower();
    return scheme != QLatin1String("file") && !scheme.contains(QLatin1Char('/'));
}

// Names that climb out of the folder are refused; links the user put into it are followed.
bool OfflineEntityResolver::isInSchemaDir(const QString& path) const
{
    if (m_schemaDir.isEmpty())
        return false;
    const QString dir = QDir::cleanPath(QFileInfo(m_schemaDir).absoluteFilePath());
    const QString realDir = QFileInfo(m_schemaDir).canonicalFilePath();
    return path.startsWith(dir + QLatin1Char('/')) ||
           (!realDir.isEmpty() && realPath(path).startsWith(realDir + QLatin1Char('/')));
}

xercesc::InputSource* OfflineEntityResolver::refuse(xercesc::XMLResourceIdentifier* id,
                                                    QStringList& list, const QString& location)
{
    if (!list.contains(location))
        list.append(location);
    if (isSchemaRequest(id))
        return emptySchema(id, location);
    static const QByteArray nothing;
    return memorySource(nothing, location);
}

xercesc::InputSource* OfflineEntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* id)
{
    const QString systemId = XStr(id->getSystemId()).q_str();
    // An import that names only a namespace points at no file.
    if (systemId.isEmpty())
        return nullptr;
    const QString baseUri = XStr(id->getBaseURI()).q_str();
    const bool remote = isRemote(systemId) || isRemote(baseUri);
    const QUrl url = isRemote(systemId) ? QUrl(systemId) : QUrl(baseUri).resolved(QUrl(systemId));
    if (remote && isXmlNamespaceSchema(url)) {
        if (m_loadingSchema)
            m_dependencies.addBuiltIn(xmlNamespaceSchemaResource, xmlNamespaceSchema());
        return memorySource(xmlNamespaceSchema(), url.toString());
    }

    // A document's own hints: the schema it is checked against is already loaded.
    const bool hint = !m_loadingSchema && id->getResourceIdentifierType() ==
                                              xercesc::XMLResourceIdentifier::SchemaGrammar;
    if (hint) {
        if (remote || realPath(localPath(systemId, baseUri)) != realPath(m_chosenSchema))
            return refuse(id, m_refused, systemId);
        return new xercesc::LocalFileInputSource(XStr(m_chosenSchema));
    }

    // The catalog names the file of an address wherever it lies: whoever wrote it chose it.
    if (m_loadingSchema) {
        const QString address = remote ? url.toString() : systemId;
        const QString mapped = m_catalog ? m_catalog->resolve(address) : QString();
        m_dependencies.addResolution(address, mapped);
        if (!mapped.isEmpty()) {
            if (xercesc::InputSource* source = schemaSource(mapped))
                return source;
            return emptySchema(id, mapped);
        }
    }

    if (!remote) {
        if (!m_loadingSchema && !isSchemaRequest(id))
            return nullptr; // the document's own entities are read as usual
        const QString path = localPath(systemId, baseUri);
        if (!isInSchemaDir(path))
            return refuse(id, m_refused, path);
        // The parser reads the very file that was checked, not its own reading of the name.
        if (xercesc::InputSource* source = schemaSource(path))
            return source;
        return emptySchema(id, path);
    }

    const QString name = url.fileName();
    if (!m_schemaDir.isEmpty() && !name.isEmpty()) {
        const QFileInfo local(m_schemaDir + QLatin1Char('/') + name);
        if (local.isFile() && local.isReadable()) {
            if (xercesc::InputSource* source = schemaSource(local.absoluteFilePath()))
                return source;
            return emptySchema(id, url.toString());
        }
        // Putting the file into the folder later changes what the schema loads to.
        if (m_loadingSchema)
            m_dependencies.addMissing(local.absoluteFilePath());
    }
    return refuse(id, m_blocked, url.toString());
}

xercesc::InputSource* OfflineEntityResolver::schemaSource(const QString& path)
{
    QFile file;
    if (!m_loadingSchema || !RegularFile::open(file, path, QIODevice::Unbuffered)) {
        // Xerces tries it itself and says why it cannot be read.
        if (m_loadingSchema)
            m_dependencies.addMissing(path);
        return new xercesc::LocalFileInputSource(XStr(path));
    }
    if (SchemaSizeLimit::exceeds(file.size())) {
        m_oversized.append({path, file.size()});
        // Its content is unknown: whatever it becomes, the grammar has to be built anew.
        m_dependencies.addMissing(path);
        return nullptr;
    }
    // The parser gets the very bytes that are recorded, so a grammar never stands for content
    // that changed while it was being loaded.
    const GrammarDependencies::Stamp stamp = GrammarDependencies::Stamp::of(file.handle());
    const QByteArray content = file.readAll();
    m_dependencies.addFile(path, content, stamp);
    return ownedMemorySource(content, path);
}
