#include "OpenElements.h"

#include <xercesc/framework/XMLElementDecl.hpp>

void OpenElements::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int,
                                const XMLCh* const, const xercesc::RefVectorOf<xercesc::XMLAttr>&,
                                const XMLSize_t, const bool isEmpty, const bool)
{
    // An empty element is closed as it opens: no end comes for it.
    if (!isEmpty)
        m_open.push_back(&elemDecl);
}

void OpenElements::endElement(const xercesc::XMLElementDecl&, const unsigned int, const bool,
                              const XMLCh* const)
{
    if (!m_open.empty())
        m_open.pop_back();
}
