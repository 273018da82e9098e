#pragma once

#include <QString>
#include <xercesc/sax/HandlerBase.hpp>

// Finds the schema name of a document that Qt's XML reader refuses although it is sound: an
// XML 1.1 document, which Xerces reads and checks like any other. Looks where the usual
// reader looks: the xsi:noNamespaceSchemaLocation attribute of the first dmodule or pm
// element met before the first end tag.
class XercesSchemaLocationReader : public XERCES_CPP_NAMESPACE::HandlerBase
{
public:
    // True when the document declares XML 1.1.
    static bool declaresXml11(const QString& path);
    // The attribute's value without one trailing line feed; a null string when there is none.
    static QString read(const QString& path);

    void startElement(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* name) override;
    // The search simply ends at a fault; the checks that follow report it.
    void error(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}

private:
    bool m_done = false;
    QString m_location;
};
