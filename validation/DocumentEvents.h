/*
 * Gives every pure virtual event of Xerces's XMLDocumentHandler an empty body, so that a follower
 * can be instantiated while overriding any subset of them.
 */
#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>

// The parser's document events, each ignored: a follower of the parse overrides only those it
// learns from. Xerces's interface has no defaults of its own.
class DocumentEvents : public XERCES_CPP_NAMESPACE::XMLDocumentHandler
{
public:
    // The unnamed parameters are, in order: element declaration, URI id, prefix, attribute list,
    // attribute count, whether the element is empty, and whether it is the root.
    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl&, const unsigned int,
                      const XMLCh* const,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>&,
                      const XMLSize_t, const bool, const bool) override
    {}
    // The parameters are the declaration, the URI id, whether it is the root, and the prefix.
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl&, const unsigned int, const bool,
                    const XMLCh* const) override
    {}
    void resetDocument() override {}
    void docCharacters(const XMLCh* const, const XMLSize_t, const bool) override {}
    void docComment(const XMLCh* const) override {}
    void docPI(const XMLCh* const, const XMLCh* const) override {}
    void endDocument() override {}
    void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl&) override {}
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}
    void startDocument() override {}
    void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl&) override {}
    // The parameters are the version, the encoding, the standalone value and the auto-detected
    // encoding, in that order.
    void XMLDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                 const XMLCh* const) override
    {}
};
