#include "IdReferencePlaces.h"

#include "ParserMessageCatalogue.h"
#include "XStr.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/sax/Locator.hpp>

using namespace xercesc;

std::optional<IdReferencePlaces::Place>
IdReferencePlaces::placeOfMissing(const QString& parserMessage) const
{
    if (m_places.isEmpty())
        return std::nullopt;
    const std::optional<ParserMessageCatalogue::Entry> entry =
        ParserMessageCatalogue::instance().match(parserMessage);
    if (!entry || entry->domain != ParserMessageCatalogue::Validity ||
        entry->code != XMLValid::IDNotDeclared)
        return std::nullopt;
    const auto place = m_places.constFind(entry->values.value(0));
    if (place == m_places.constEnd())
        return std::nullopt;
    return *place;
}

void IdReferencePlaces::startElement(const XMLElementDecl&, const unsigned int, const XMLCh* const,
                                     const RefVectorOf<XMLAttr>& attrs, const XMLSize_t attrCount,
                                     const bool, const bool)
{
    for (XMLSize_t i = 0; i < attrCount; ++i) {
        const XMLAttr* attribute = attrs.elementAt(i);
        const XMLAttDef::AttTypes type = attribute->getType();
        if (type != XMLAttDef::IDRef && type != XMLAttDef::IDRefs)
            continue;
        const Place here{m_locator->getLineNumber(), m_locator->getColumnNumber()};
        // The value is already normalised: IDREFS are separated by single spaces.
        const QStringList ids =
            XStr(attribute->getValue()).q_str().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            if (!m_places.contains(id))
                m_places.insert(id, here);
        }
    }
}
