#pragma once

#include "DocumentEvents.h"

#include <vector>

// Follows the elements of the document the parser is inside, so that a diagnostic can name
// the element it arose in: the one being closed when its content is judged, the parent when a
// start tag is. Only the grammar's declarations are kept, no text of the document.
class OpenElements : public DocumentEvents
{
public:
    // The innermost open element's declaration, and that of the element around it; null
    // where there is none.
    const XERCES_CPP_NAMESPACE::XMLElementDecl* innermostDeclaration() const
    {
        return m_open.empty() ? nullptr : m_open.back();
    }
    const XERCES_CPP_NAMESPACE::XMLElementDecl* enclosingDeclaration() const
    {
        return m_open.size() < 2 ? nullptr : m_open[m_open.size() - 2];
    }

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int,
                      const XMLCh* const,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>&,
                      const XMLSize_t, const bool isEmpty, const bool) override;
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl&, const unsigned int, const bool,
                    const XMLCh* const) override;
    void resetDocument() override { m_open.clear(); }

private:
    std::vector<const XERCES_CPP_NAMESPACE::XMLElementDecl*> m_open;
};
