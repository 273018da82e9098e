#include "DiagnosticTranslator.h"

#include "Finding.h"
#include "OpenElements.h"
#include "RussianMessageTable.h"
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

constexpr int readingsKept = 4096;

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

uint qHash(const DiagnosticTranslator::Key& key, uint seed)
{
    const DiagnosticTranslator::Context& context = key.context;
    return qHash(key.original, seed) ^ qHash(context.complexType, seed) ^
           qHash(context.simpleType, seed) ^ qHash(context.open, seed) ^
           qHash(context.enclosing, seed);
}

QString DiagnosticTranslator::translate(const QString& original)
{
    return DiagnosticTranslator().read(original).text;
}

DiagnosticTranslator::Context DiagnosticTranslator::currentContext() const
{
    Context context;
    const xercesc::XMLValidator* validator = m_validator ? m_validator() : nullptr;
    const auto* schema = dynamic_cast<const xercesc::SchemaValidator*>(validator);
    if (!schema)
        return context;
    context.schema = true;
    context.complexType = schema->getCurrentTypeInfo();
    context.simpleType = schema->getCurrentDatatypeValidator();
    if (m_openElements) {
        context.open =
            dynamic_cast<const xercesc::SchemaElementDecl*>(m_openElements->innermostDeclaration());
        context.enclosing =
            dynamic_cast<const xercesc::SchemaElementDecl*>(m_openElements->enclosingDeclaration());
    }
    return context;
}

DiagnosticTranslator::Reading DiagnosticTranslator::read(const QString& original)
{
    const Key key{original, currentContext()};
    const auto known = m_readings.constFind(key);
    if (known != m_readings.cend())
        return *known;
    // Repeats are what the memory is for; a document of countless different faults must not
    // hold them all twice.
    if (m_readings.size() >= readingsKept)
        m_readings.clear();
    return *m_readings.insert(key, readAfresh(original, key.context));
}

DiagnosticTranslator::Reading DiagnosticTranslator::readAfresh(const QString& original,
                                                               const Context& context) const
{
    Reading reading;
    // A text the parser cut matches no template as a whole; the part it kept is shown as is.
    const std::optional<Catalogue::Entry> entry =
        Finding::wasCut(original) ? std::nullopt : Catalogue::instance().match(original);
    if (!entry) {
        reading.text = original;
        return reading;
    }
    // The values of a value's message are data, not names of declarations.
    if (entry->domain != Catalogue::Exception) {
        static const QRegularExpression qualifiedName(
            QStringLiteral("^(?:[A-Za-z_][\\w.\\-]*:)?([A-Za-z_][\\w.\\-]*)$"));
        const QString english = Catalogue::instance().templateText(entry->domain, entry->code);
        for (int place = 0; place < entry->values.size(); ++place) {
            const QRegularExpressionMatch name = qualifiedName.match(entry->values.at(place));
            if (name.hasMatch())
                reading.subjects.append({kindOfPlace(english, place), name.captured(1)});
        }
    }
    reading.text = RussianMessageTable::render(*entry);
    reading.rule = RussianMessageTable::nameOf(entry->domain, entry->code);
    if (context.schema)
        addContext(*entry, context, reading);
    return reading;
}

void DiagnosticTranslator::addContext(const Catalogue::Entry& entry, const Context& context,
                                      Reading& reading) const
{
    const auto addSubject = [&reading](Kind kind, const QString& name) {
        const Subject subject{kind, name};
        if (isNamed(name) && !reading.subjects.contains(subject))
            reading.subjects.append(subject);
    };
    const auto typeName = [](const xercesc::DatatypeValidator* type) {
        return XStr(type->getTypeLocalName()).q_str();
    };
    xercesc::ComplexTypeInfo* complexType = context.complexType;
    const xercesc::DatatypeValidator* simpleType = context.simpleType;
    const xercesc::SchemaElementDecl* open = context.open;

    // The parser does not say whether it judged a start tag (its attributes, or an element it
    // does not know) or an element's content. Content is judged at the end tag, while the
    // element is still open and the type being checked is already its parent's again; a start
    // tag while the element is not yet open and the type being checked is its own.
    const bool judgingContent =
        open &&
        complexType == (context.enclosing ? context.enclosing->getComplexTypeInfo() : nullptr);

    if (entry.domain == Catalogue::Exception &&
        entry.code == xercesc::XMLExcepts::VALUE_NotIn_Enumeration) {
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
        if (simpleType && (judgingContent || candidates.isEmpty()))
            consider(simpleType, {Kind::Type, typeName(simpleType)});
        // Values are listed only when it is clear which list they come from.
        const bool oneList =
            !candidates.isEmpty() &&
            std::all_of(candidates.cbegin(), candidates.cend(),
                        [&](const Candidate& c) { return c.values == candidates.first().values; });
        if (oneList)
            reading.text += allowedValuesText(candidates.first().values);
        for (const Candidate& candidate : candidates)
            addSubject(candidate.subject.kind, candidate.subject.name);
    } else if (simpleType && entry.domain == Catalogue::Exception && judgingContent) {
        addSubject(Kind::Type, typeName(simpleType));
    }

    // Then the element the message arose in: the one whose content was judged, or the one
    // whose start tag was (by its type) inside its parent.
    const QString openName = open ? XStr(open->getBaseName()).q_str() : QString();
    if (judgingContent) {
        addSubject(Kind::Element, openName);
        if (const xercesc::ComplexTypeInfo* own = open->getComplexTypeInfo())
            addSubject(Kind::Type, XStr(own->getTypeLocalName()).q_str());
    } else {
        if (complexType)
            addSubject(Kind::Type, XStr(complexType->getTypeLocalName()).q_str());
        addSubject(Kind::Element, openName);
    }
}
