#pragma once

#include <QString>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <optional>

// Finds the schema name of a document that Qt's XML reader refuses although Xerces reads it:
// an XML 1.1 document, or one in an encoding Qt does not know (EBCDIC among them). Looks where
// the usual reader looks: the schema location attribute of the root, or of the first dmodule or
// pm element met before the first end tag.
class XercesSchemaLocationReader : public XERCES_CPP_NAMESPACE::DefaultHandler
{
public:
    // The attribute's value; a null string when the document names no schema there; nothing
    // when the document could not be read as far as that.
    static std::optional<QString> read(const QString& path);

    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* qualifiedName,
                      const XERCES_CPP_NAMESPACE::Attributes& attributes) override;
    void endElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* qualifiedName) override;
    // The search simply ends at a fault; the checks that follow report it.
    void error(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException&) override { m_failed = true; }

private:
    bool m_atRoot = true;
    bool m_done = false;
    bool m_failed = false;
    QString m_location;
};
