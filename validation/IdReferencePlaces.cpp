/*
 * Finds the place where a document first refers to an id that turns out to be undeclared. During
 * the parse, startElement records, for each id in an attribute typed IDREF or IDREFS, the
 * scanner's position after that tag, the attribute's name, and whether the tag lies in the main
 * document. When the parser's message reports an undeclared id, placeOfMissing looks up the id.
 * For a reference in the main document, it decodes the file once, splits it into lines and scans
 * back from the tag's end to find the attribute. Otherwise it returns the tag's end. resetDocument
 * clears all of this, including the cached text, between documents.
 */
#include "IdReferencePlaces.h"

#include "EncodingDeclaration.h"
#include "LineEnds.h"
#include "ParserMessageCatalogue.h"
#include "XStr.h"

#include <QFile>
#include <QTextCodec>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/sax/Locator.hpp>

using namespace xercesc;

namespace {

// The document decoded as the parser read it: by its byte order mark, else by its declared
// encoding, else as UTF-8. Empty when it cannot be read or decoded.
QString decodedDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // With a null default, this returns a codec only when the bytes start with a byte order mark;
    // otherwise the declaration decides.
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec) {
        const QString declared =
            EncodingDeclaration::declaredName(bytes.left(EncodingDeclaration::headSize));
        // An unknown declared name gives no codec, and the result is then empty.
        codec = declared.isEmpty() ? QTextCodec::codecForName("UTF-8")
                                   : QTextCodec::codecForName(declared.toLatin1());
    }
    return codec ? codec->toUnicode(bytes) : QString();
}

// upper_bound finds the first line start after the offset, and its index is the 1-based line. For
// starts {0, 10, 25} and offset 12, the line is 2 and the column is 12 - 10 + 1 = 3. The offset
// must lie at or after the first start.
IdReferencePlaces::Place placeOf(const QVector<int>& starts, int offset)
{
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), offset);
    const int line = int(after - starts.cbegin());
    return {uint64_t(line), uint64_t(offset - starts.at(line - 1) + 1)};
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// Where the attribute `name` starts within the start tag that ends just before `tagEnd` (the
// scanner's place after the tag's ">"). Attribute values hold no "<", so the tag starts at the
// last one before its end; its attributes are read only as far as the one asked for.
std::optional<IdReferencePlaces::Place> attributeInTag(const QString& text,
                                                       const QVector<int>& starts,
                                                       IdReferencePlaces::Place tagEnd,
                                                       const QString& name)
{
    // Rejects places outside the text's lines.
    if (tagEnd.line < 1 || tagEnd.line > uint64_t(starts.size()) || tagEnd.column < 1)
        return std::nullopt;
    const int end = starts.at(int(tagEnd.line) - 1) + int(tagEnd.column) - 1;
    if (end < 1 || end > text.size() || text.at(end - 1) != QLatin1Char('>'))
        return std::nullopt;
    const int open = text.lastIndexOf(QLatin1Char('<'), end - 1);
    if (open < 0)
        return std::nullopt;

    int i = open + 1;
    auto skipName = [&] {
        while (i < end && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('=') &&
               text.at(i) != QLatin1Char('/') && text.at(i) != QLatin1Char('>'))
            ++i;
    };
    auto skipSpace = [&] {
        while (i < end && isSpace(text.at(i)))
            ++i;
    };
    // Skips the element's own name so the loop starts at the first attribute.
    skipName(); // the element's own name
    while (i < end) {
        skipSpace();
        const int nameStart = i;
        skipName();
        // No name was read, because "/" or ">" was reached, so the attribute is not in this tag.
        if (i == nameStart)
            return std::nullopt;
        // Compares the qualified name as written, prefix included.
        if (QStringView(text).mid(nameStart, i - nameStart) == name)
            return placeOf(starts, nameStart);
        skipSpace();
        if (i >= end || text.at(i) != QLatin1Char('='))
            return std::nullopt;
        ++i;
        skipSpace();
        if (i >= end)
            return std::nullopt;
        const QChar quote = text.at(i);
        // The value ends at the next matching quote; it may contain the other kind of quote.
        const int closing = text.indexOf(quote, i + 1);
        if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || closing < 0 ||
            closing >= end)
            return std::nullopt;
        i = closing + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<IdReferencePlaces::Place>
IdReferencePlaces::placeOfMissing(const QString& parserMessage) const
{
    // Returns early when no typed reference was recorded, without matching the message.
    if (m_references.isEmpty())
        return std::nullopt;
    const std::optional<ParserMessageCatalogue::Entry> entry =
        ParserMessageCatalogue::instance().match(parserMessage);
    // Only the validity message for an undeclared id qualifies; its first value is the id.
    if (!entry || entry->domain != ParserMessageCatalogue::Validity ||
        entry->code != XMLValid::IDNotDeclared)
        return std::nullopt;
    const auto reference = m_references.constFind(entry->values.value(0));
    if (reference == m_references.constEnd())
        return std::nullopt;
    // When the attribute cannot be located in the text, the tag's end is returned instead.
    if (reference->inDocument) {
        const Text& document = documentText();
        if (const auto attribute = attributeInTag(document.text, document.lineStarts,
                                                  reference->tagEnd, reference->attribute))
            return attribute;
    }
    return reference->tagEnd;
}

void IdReferencePlaces::startElement(const XMLElementDecl&, const unsigned int, const XMLCh* const,
                                     const RefVectorOf<XMLAttr>& attrs, const XMLSize_t attrCount,
                                     const bool, const bool)
{
    // The system id of the entity being scanned, which differs from the document's inside an
    // external entity.
    const XMLCh* systemId = m_locator->getSystemId();
    // The root element is always the document's own.
    if (m_documentSystemId.isNull())
        m_documentSystemId = XStr(systemId).q_str();
    for (XMLSize_t i = 0; i < attrCount; ++i) {
        const XMLAttr* attribute = attrs.elementAt(i);
        const XMLAttDef::AttTypes type = attribute->getType();
        if (type != XMLAttDef::IDRef && type != XMLAttDef::IDRefs)
            continue;
        // At startElement the locator stands just after the tag's ">", which attributeInTag scans
        // back from.
        const Reference here{{m_locator->getLineNumber(), m_locator->getColumnNumber()},
                             XStr(attribute->getQName()).q_str(),
                             XStr(systemId).q_str() == m_documentSystemId};
        // The value is already normalised: IDREFS are separated by single spaces.
        const QStringList ids =
            XStr(attribute->getValue()).q_str().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Keeps the first reference to each id; later ones do not move it.
        for (const QString& id : ids) {
            if (!m_references.contains(id))
                m_references.insert(id, here);
        }
    }
}

void IdReferencePlaces::resetDocument()
{
    m_references.clear();
    m_documentSystemId.clear();
    m_text.reset();
}

const IdReferencePlaces::Text& IdReferencePlaces::documentText() const
{
    if (!m_text) {
        QString text = decodedDocument(m_documentPath);
        // XML 1.1 counts more characters as line ends, so the version in the head decides how
        // lines are split.
        const bool xml11 =
            LineEnds::declaresXml11(text.left(EncodingDeclaration::headSize).toUtf8());
        QVector<int> starts = LineEnds::starts(text, xml11);
        // Cached in a mutable member, so the const lookup reads and decodes the file at most once
        // per document.
        m_text = Text{std::move(text), std::move(starts)};
    }
    return *m_text;
}
