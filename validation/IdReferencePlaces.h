#pragma once

#include "DocumentEvents.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

// Where the document refers to each id by an attribute the grammar types IDREF or IDREFS. The
// parser learns that an id is missing only at the end of the document and reports it there; the
// attribute of the first reference is where the writer has to go. Follows the same parse as the
// check: the types come from the grammar, the places from the scanner.
class IdReferencePlaces : public DocumentEvents
{
public:
    struct Place
    {
        uint64_t line = 0;
        uint64_t column = 0;
    };

    IdReferencePlaces(const XERCES_CPP_NAMESPACE::Locator* locator, QString documentPath)
        : m_locator(locator)
        , m_documentPath(std::move(documentPath))
    {}

    // The place of the attribute that first refers to the id the parser's message says is
    // missing; nothing for any other message, or an id not referred to by a typed attribute.
    std::optional<Place> placeOfMissing(const QString& parserMessage) const;

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl&, const unsigned int,
                      const XMLCh* const,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrs,
                      const XMLSize_t attrCount, const bool, const bool) override;
    void resetDocument() override;

private:
    struct Reference
    {
        Place tagEnd;
        QString attribute;
        // False when the tag came from an external entity: its places are in another file.
        bool inDocument = true;
    };

    struct Text
    {
        QString text;
        // Offsets of each line's start.
        QVector<int> lineStarts;
    };

    // The document's text, read once and only when an id turns out to be missing.
    const Text& documentText() const;

    const XERCES_CPP_NAMESPACE::Locator* m_locator;
    QString m_documentPath;
    QString m_documentSystemId;
    // Each id referred to, at its first reference.
    QHash<QString, Reference> m_references;
    mutable std::optional<Text> m_text;
};
