#pragma once

#include <QString>
#include <QStringList>
#include <xercesc/util/XMLEntityResolver.hpp>

// Keeps every check off the network. Remote schemas, DTDs and entities are never fetched:
// the W3C schema of the xml namespace is answered from the program's own copy, any other
// remote reference by the file of the same name in the schema folder, and what is left is
// replaced by an empty resource and remembered, so the document's report can name it.
class OfflineEntityResolver : public XERCES_CPP_NAMESPACE::XMLEntityResolver
{
public:
    explicit OfflineEntityResolver(QString schemaDir = QString());

    XERCES_CPP_NAMESPACE::InputSource*
    resolveEntity(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resourceIdentifier) override;

    const QStringList& blockedReferences() const { return m_blocked; }
    // References already blocked for this check, when its schema was loaded beforehand.
    void setBlockedReferences(const QStringList& blocked) { m_blocked = blocked; }

    static bool isRemote(const QString& systemId);

private:
    QString m_schemaDir;
    QStringList m_blocked;
};
