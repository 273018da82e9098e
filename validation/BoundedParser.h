#pragma once

#include <QString>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "CappedMemoryManager.h"
#include "DocumentLimits.h"
#include "XStr.h"

#include <type_traits>

// The memory manager has to be there before the parser that uses it and go after it.
struct BoundedParserMemory
{
    explicit BoundedParserMemory(std::size_t cap)
        : memory(cap)
    {}
    CappedMemoryManager memory;
};

// A Xerces parser (SAXParser or XercesDOMParser) that stops a document before it costs time
// or memory without bound:
// - past a cap on the memory of the parse (CappedMemoryManager);
// - past maxDepth levels of nesting: Xerces looks up the namespace of every element by walking
//   the whole element stack, so the time grows with the square of the depth;
// - past expansionBudget characters of entity replacement text: a long entity referenced many
//   times costs its length on every reference. When an entity is declared, the number of
//   expansions allowed is cut to what the budget leaves for one of that length (rounded up to
//   a power of two, so the limit changes only a few times: each change restarts Xerces' count).
// A stop throws LimitExceeded out of the parse after a fatal diagnostic at the place reached.
template<typename Base> class BoundedParser : private BoundedParserMemory, public Base
{
public:
    static constexpr XMLSize_t maxDepth = DocumentLimits::maxDepth;
    static constexpr XMLSize_t expansionBudget = XMLSize_t(16) << 20;

    struct LimitExceeded
    {
    };

    // With a memory cap of 0 the parse uses Xerces' own memory manager: for a parse whose
    // results outlive the parser, such as a grammar loaded into a pool.
    BoundedParser(XERCES_CPP_NAMESPACE::XMLGrammarPool* pool, XMLSize_t expansionLimit,
                  std::size_t memoryCap)
        : BoundedParserMemory(memoryCap)
        , Base(nullptr,
               memoryCap > 0 ? &memory : XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
               pool)
    {
        m_security.setEntityExpansionLimit(expansionLimit);
        Base::setSecurityManager(&m_security);
        // Without handlers of its own the SAX parser leaves its scanner without any, and the
        // elements and entity declarations would never pass through here.
        if constexpr (std::is_base_of_v<XERCES_CPP_NAMESPACE::SAXParser, Base>) {
            Base::setDocumentHandler(&m_ignoredEvents);
            Base::setDTDHandler(&m_ignoredEvents);
        }
    }

    // The expansion limit was cut for the length of the entities: reaching it means the budget.
    bool expansionLimitCut() const { return m_limitCut; }
    // The parse ended with Xerces' out-of-memory exception because of the memory cap.
    bool memoryCapReached() const { return memory.capReached(); }
    std::size_t memoryCap() const { return memory.cap(); }
    // An element of the XInclude namespace was met (with namespaces on).
    bool metXInclude() const { return m_metXInclude; }
    // Where the scanner is in the document, for handlers that note places.
    const XERCES_CPP_NAMESPACE::Locator* locator() const { return scanner().getLocator(); }

    void
    startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                 const XMLCh* const elemPrefix,
                 const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                 const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override
    {
        if (m_depth + 1 > maxDepth) {
            stop(DocumentLimits::depthExceeded());
        }
        if (!isEmpty)
            ++m_depth;
        if (!m_metXInclude && urlId != 0 && Base::getDoNamespaces()) {
            static constexpr XMLCh xinclude[] = u"http://www.w3.org/2001/XInclude";
            m_metXInclude =
                XERCES_CPP_NAMESPACE::XMLString::equals(scanner().getURIText(urlId), xinclude);
        }
        Base::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
    }

    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const bool isRoot, const XMLCh* const elemPrefix) override
    {
        if (m_depth > 0)
            --m_depth;
        Base::endElement(elemDecl, urlId, isRoot, elemPrefix);
    }

    void entityDecl(const XERCES_CPP_NAMESPACE::DTDEntityDecl& entityDecl, const bool isPEDecl,
                    const bool isIgnored) override
    {
        Base::entityDecl(entityDecl, isPEDecl, isIgnored);
        if (isIgnored || entityDecl.isExternal() || entityDecl.getValueLen() <= m_longestValue)
            return;
        XMLSize_t rounded = 1;
        while (rounded < entityDecl.getValueLen())
            rounded <<= 1;
        m_longestValue = rounded;
        const XMLSize_t allowed = qMax<XMLSize_t>(1, expansionBudget / rounded);
        if (allowed >= m_security.getEntityExpansionLimit())
            return;
        m_security.setEntityExpansionLimit(allowed);
        scanner().setSecurityManager(&m_security);
        m_limitCut = true;
    }

private:
    XERCES_CPP_NAMESPACE::XMLScanner& scanner() const
    {
        // The SAX parser shows its scanner read-only; the limit is still the scanner's to keep.
        if constexpr (std::is_pointer_v<decltype(Base::getScanner())>)
            return *Base::getScanner();
        else
            return const_cast<XERCES_CPP_NAMESPACE::XMLScanner&>(Base::getScanner());
    }

    [[noreturn]] void stop(const QString& message)
    {
        const XERCES_CPP_NAMESPACE::Locator* where = scanner().getLocator();
        const XERCES_CPP_NAMESPACE::SAXParseException exception(
            XStr(message), where->getPublicId(), where->getSystemId(), where->getLineNumber(),
            where->getColumnNumber());
        if (XERCES_CPP_NAMESPACE::ErrorHandler* handler = Base::getErrorHandler())
            handler->fatalError(exception);
        throw LimitExceeded();
    }

    XERCES_CPP_NAMESPACE::HandlerBase m_ignoredEvents;
    XERCES_CPP_NAMESPACE::SecurityManager m_security;
    XMLSize_t m_depth = 0;
    XMLSize_t m_longestValue = 0;
    bool m_limitCut = false;
    bool m_metXInclude = false;
};
