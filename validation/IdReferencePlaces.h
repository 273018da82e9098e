#pragma once

#include "DocumentEvents.h"

#include <QHash>
#include <QString>

#include <optional>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

// Where the document refers to each id by an attribute the grammar types IDREF or IDREFS. The
// parser learns that an id is missing only at the end of the document and reports it there; the
// place of the first reference is where the writer has to go. Follows the same parse as the
// check: the types come from the grammar, the places from the scanner.
class IdReferencePlaces : public DocumentEvents
{
public:
    struct Place
    {
        uint64_t line = 0;
        uint64_t column = 0;
    };

    explicit IdReferencePlaces(const XERCES_CPP_NAMESPACE::Locator* locator)
        : m_locator(locator)
    {}

    // The place of the first reference to the id that the parser's message says is missing;
    // nothing for any other message, or an id not referred to by a typed attribute.
    std::optional<Place> placeOfMissing(const QString& parserMessage) const;

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl&, const unsigned int,
                      const XMLCh* const,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrs,
                      const XMLSize_t attrCount, const bool, const bool) override;
    void resetDocument() override { m_places.clear(); }

private:
    const XERCES_CPP_NAMESPACE::Locator* m_locator;
    // Each id referred to, at its first reference: the scanner's place at the end of the start
    // tag that holds the attribute.
    QHash<QString, Place> m_places;
};
