/*
 * Reads a document with a progressive SAX2 parse only as far as its schema location attribute. The
 * parser has validation, schema processing and external DTD loading switched off, and it has an
 * entity expansion limit. read pulls one token at a time. The handler's callbacks set m_done when
 * the attribute is found or at the first end tag, and set m_failed on a fatal error; either flag
 * stops the loop.
 */
#include "XercesSchemaLocationReader.h"

#include "SchemaLocationAttribute.h"
#include "XStr.h"
#include "XmlSchemaValidator.h"

#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <utility>

using namespace xercesc;

std::optional<QString> XercesSchemaLocationReader::read(const QString& path)
{
    XercesSchemaLocationReader handler;
    SecurityManager security;
    // Uses the same expansion limit as the schema check.
    security.setEntityExpansionLimit(XmlSchemaValidator::entityExpansionLimit);
    const std::unique_ptr<SAX2XMLReader> parser(XMLReaderFactory::createXMLReader());
    parser->setProperty(XMLUni::fgXercesSecurityManager, &security);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(XMLUni::fgXercesSchema, false);
    parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    // Nothing outside the document is read to find a name written in it.
    parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    try {
        XMLPScanToken token;
        // False here means the start of the document could not be read.
        if (!parser->parseFirst(XStr(path), token))
            return std::nullopt;
        // The loop body is empty because each parseNext call advances one token; the loop ends on
        // a flag, an error or the end of the document.
        while (!handler.m_done && !handler.m_failed && parser->parseNext(token)) {
        }
        // Ends a scan that was stopped mid-document before the parser is destroyed.
        parser->parseReset(token);
    } catch (...) {
        // Any exception, Xerces' own included, counts as unread.
        return std::nullopt;
    }
    // A fatal error before any start or end tag leaves m_done false, so the result is nothing.
    if (!handler.m_done)
        return std::nullopt;
    // Holds a null string when the search ended at an end tag without finding the attribute.
    return handler.m_location;
}

void XercesSchemaLocationReader::startElement(const XMLCh*, const XMLCh* localName, const XMLCh*,
                                              const Attributes& attributes)
{
    if (m_done || m_failed)
        return;
    const QString element = XStr(localName).q_str();
    // The first start tag is the root. exchange reads and clears the flag in one step, so every
    // later element is tested by its local name, whatever its namespace.
    const bool root = std::exchange(m_atRoot, false);
    if (!root && element != QLatin1String("dmodule") && element != QLatin1String("pm"))
        return;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
        if (SchemaLocationAttribute::matches(XStr(attributes.getURI(i)).q_str(),
                                             XStr(attributes.getLocalName(i)).q_str())) {
            m_location = SchemaLocationAttribute::value(XStr(attributes.getValue(i)).q_str());
            m_done = true;
            return;
        }
    }
}

void XercesSchemaLocationReader::endElement(const XMLCh*, const XMLCh*, const XMLCh*)
{
    // Any end tag ends the search. In <r><a/><dmodule .../></r>, the dmodule after the end of a is
    // never examined.
    m_done = true;
}
