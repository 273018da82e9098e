#include "DiagnosticTranslator.h"

#include "OpenElements.h"
#include "RussianMessageTable.h"
#include "ValidatorError.h"
#include "XStr.h"

#include <QRegularExpression>

#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaValidator.hpp>

using Catalogue = ParserMessageCatalogue;

namespace {

// Types without a name of their own are known to the grammar by names it made up.
bool isNamed(const QString& typeName)
{
    return !typeName.isEmpty() && !typeName.startsWith(QLatin1String("__Anon"));
}

// What the parser's template says the value in a place is: "element '{0}'" names an element.
DiagnosticTranslator::Kind kindOfPlace(const QString& englishTemplate, int place)
{
    const int at = englishTemplate.indexOf(QStringLiteral("'{%1}'").arg(place));
    const QString before = englishTemplate.left(at);
    if (at < 0)
        return DiagnosticTranslator::Kind::Any;
    if (before.endsWith(QLatin1String("element ")))
        return DiagnosticTranslator::Kind::Element;
    if (before.endsWith(QLatin1String("attribute ")))
        return DiagnosticTranslator::Kind::Attribute;
    if (before.endsWith(QLatin1String("type ")))
        return DiagnosticTranslator::Kind::Type;
    return DiagnosticTranslator::Kind::Any;
}

QStringList enumerationOf(const xercesc::DatatypeValidator* type)
{
    QStringList values;
    const xercesc::RefArrayVectorOf<XMLCh>* enumeration = type ? type->getEnumString() : nullptr;
    if (!enumeration)
        return values;
    for (XMLSize_t i = 0; i < enumeration->size(); ++i)
        values << XStr(enumeration->elementAt(i)).q_str();
    return values;
}

QString allowedValuesText(const QStringList& values)
{
    QStringList shown;
    for (const QString& value : values.mid(0, DiagnosticTranslator::listedValues))
        shown << QStringLiteral("«%1»").arg(value);
    if (values.size() > DiagnosticTranslator::listedValues)
        shown << QStringLiteral("…");
    return QStringLiteral(": %1").arg(shown.join(QStringLiteral(", ")));
}

} // namespace

QString DiagnosticTranslator::translate(const QString& original)
{
    return DiagnosticTranslator().read(original).text;
}

const DiagnosticTranslator::Found& DiagnosticTranslator::find(const QString& original)
{
    const auto known = m_found.constFind(original);
    if (known != m_found.cend())
        return *known;

    Found found;
    // A text the parser cut matches no template as a whole; the part it kept is shown as is.
    if (!ValidatorError::wasCut(original))
        found.entry = Catalogue::instance().match(original);
    // The values of a value's message are data, not names of declarations.
    if (found.entry && found.entry->domain != Catalogue::Exception) {
        static const QRegularExpression qualifiedName(
            QStringLiteral("^(?:[A-Za-z_][\\w.\\-]*:)?([A-Za-z_][\\w.\\-]*)$"));
        const QString english =
            Catalogue::instance().templateText(found.entry->domain, found.entry->code);
        for (int place = 0; place < found.entry->values.size(); ++place) {
            const QRegularExpressionMatch name = qualifiedName.match(found.entry->values.at(place));
            if (name.hasMatch())
                found.named.append({kindOfPlace(english, place), name.captured(1)});
        }
    }
    return *m_found.insert(original, found);
}

DiagnosticTranslator::Reading DiagnosticTranslator::read(const QString& original)
{
    const Found& found = find(original);
    Reading reading;
    reading.subjects = found.named;
    if (!found.entry) {
        reading.text = original;
        return reading;
    }
    reading.text = RussianMessageTable::render(*found.entry);
    addContext(*found.entry, reading);
    return reading;
}

void DiagnosticTranslator::addContext(const Catalogue::Entry& entry, Reading& reading) const
{
    const xercesc::XMLValidator* validator = m_validator ? m_validator() : nullptr;
    const auto* schema = dynamic_cast<const xercesc::SchemaValidator*>(validator);
    if (!schema)
        return;
    const auto addSubject = [&reading](Kind kind, const QString& name) {
        const Subject subject{kind, name};
        if (isNamed(name) && !reading.subjects.contains(subject))
            reading.subjects.append(subject);
    };
    xercesc::ComplexTypeInfo* complexType = schema->getCurrentTypeInfo();
    const xercesc::DatatypeValidator* simpleType = schema->getCurrentDatatypeValidator();

    if (entry.domain == Catalogue::Exception &&
        entry.code == xercesc::XMLExcepts::VALUE_NotIn_Enumeration) {
        // The parser does not say whether an attribute's value or an element's content failed.
        // An element's content is judged while the element is still open; its attributes
        // while its parent is the innermost open element and the type being checked is the
        // element's own.
        const auto* open = dynamic_cast<const xercesc::SchemaElementDecl*>(
            m_openElements ? m_openElements->innermostDeclaration() : nullptr);
        const bool judgingContent =
            open && simpleType && open->getDatatypeValidator() == simpleType;
        const bool judgingStartTag = m_openElements && !judgingContent;
        struct Candidate
        {
            QStringList values;
            Subject subject;
        };
        QVector<Candidate> candidates;
        const QString value = entry.values.at(0).trimmed();
        const auto consider = [&](const xercesc::DatatypeValidator* type, Subject subject) {
            const QStringList values = enumerationOf(type);
            if (!values.isEmpty() && !values.contains(value))
                candidates.append({values, std::move(subject)});
        };
        if (complexType && !judgingContent) {
            xercesc::XMLAttDefList& attributes = complexType->getAttDefList();
            for (XMLSize_t i = 0; i < attributes.getAttDefCount(); ++i) {
                auto& attribute = static_cast<xercesc::SchemaAttDef&>(attributes.getAttDef(i));
                consider(attribute.getDatatypeValidator(),
                         {Kind::Attribute, XStr(attribute.getAttName()->getLocalPart()).q_str()});
            }
        }
        // An empty element's content is judged with its start tag.
        if (simpleType && (!judgingStartTag || candidates.isEmpty()))
            consider(simpleType, {Kind::Type, XStr(simpleType->getTypeLocalName()).q_str()});
        const bool oneList =
            !candidates.isEmpty() &&
            std::all_of(candidates.cbegin(), candidates.cend(),
                        [&](const Candidate& c) { return c.values == candidates.first().values; });
        if (oneList)
            reading.text += allowedValuesText(candidates.first().values);
        for (const Candidate& candidate : candidates)
            addSubject(candidate.subject.kind, candidate.subject.name);
    } else if (simpleType && entry.domain == Catalogue::Exception) {
        addSubject(Kind::Type, XStr(simpleType->getTypeLocalName()).q_str());
    }
    // The element the message arose in: the parent of an element it does not know, the
    // element whose content or value it judged.
    if (m_openElements)
        addSubject(Kind::Element, m_openElements->innermost());
    if (complexType)
        addSubject(Kind::Type, XStr(complexType->getTypeLocalName()).q_str());
}
