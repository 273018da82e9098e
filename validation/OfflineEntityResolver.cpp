#include "OfflineEntityResolver.h"

#include "XStr.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

namespace {

const QByteArray& xmlNamespaceSchema()
{
    static const QByteArray schema = [] {
        QFile file(QStringLiteral(":/validation/xml.xsd"));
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

xercesc::InputSource* memorySource(const QByteArray& bytes, const QString& systemId)
{
    auto* source = new xercesc::MemBufInputSource(
        reinterpret_cast<const XMLByte*>(bytes.constData()), XMLSize_t(bytes.size()), "");
    source->setSystemId(XStr(systemId));
    return source;
}

} // namespace

OfflineEntityResolver::OfflineEntityResolver(QString schemaDir)
    : m_schemaDir(std::move(schemaDir))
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

xercesc::InputSource* OfflineEntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* id)
{
    const QString systemId = XStr(id->getSystemId()).q_str();
    const QString baseUri = XStr(id->getBaseURI()).q_str();
    const bool remote = isRemote(systemId) || (isRemote(baseUri) && !systemId.isEmpty());
    if (!remote)
        return nullptr; // local files are read as usual

    const QUrl url = isRemote(systemId) ? QUrl(systemId) : QUrl(baseUri).resolved(QUrl(systemId));
    if (isXmlNamespaceSchema(url))
        return memorySource(xmlNamespaceSchema(), url.toString());

    const QString name = url.fileName();
    if (!m_schemaDir.isEmpty() && !name.isEmpty()) {
        const QFileInfo local(m_schemaDir + QLatin1Char('/') + name);
        if (local.isFile() && local.isReadable())
            return new xercesc::LocalFileInputSource(XStr(local.absoluteFilePath()));
    }

    if (!m_blocked.contains(url.toString()))
        m_blocked.append(url.toString());
    static const QByteArray nothing;
    return memorySource(nothing, url.toString());
}
