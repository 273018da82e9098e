#include "BrexEvaluator.h"

#include "BusinessRule.h"
#include "LibxmlErrorCapture.h"

#include <libexslt/exslt.h>
#include <libxml/hash.h>
#include <libxml/xpathInternals.h>

#include <QStringList>

#include <algorithm>

namespace {

using Rule = BrexRuleSet::Rule;

struct XPathContextDeleter
{
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

std::unique_ptr<xmlXPathContext, XPathContextDeleter> contextFor(xmlDocPtr doc)
{
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
    if (!context)
        return context;
    static const char* const prefixes[][2] = {
        {"xlink", "http://www.w3.org/1999/xlink"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
        {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
        {"dc", "http://purl.org/dc/elements/1.1/"},
    };
    for (const auto& prefix : prefixes) {
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(prefix[0]),
                           reinterpret_cast<const xmlChar*>(prefix[1]));
    }
    exsltDateXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("date"));
    exsltMathXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("math"));
    exsltSetsXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("set"));
    exsltStrXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("str"));
    context->node = reinterpret_cast<xmlNodePtr>(doc);
    // Hundreds of rules on one document: the objects of one evaluation serve the next.
    xmlXPathContextSetCache(context.get(), 1, -1, 0);
    return context;
}

QString withSeverity(QString text, const Rule& rule)
{
    if (!rule.severity.isEmpty())
        text += QStringLiteral(" (уровень важности: %1)").arg(rule.severity);
    return text;
}

class Evaluation
{
public:
    Evaluation(const LibxmlDocument& document, const BrexRuleSet& set, QVector<Finding>& findings,
               QVector<Finding>& unusable)
        : m_rootLine(LibxmlDocument::line(document.root()))
        , m_set(set)
        , m_findings(findings)
        , m_unusable(unusable)
    {}

    void apply(const Rule& rule, xmlXPathContextPtr context, LibxmlErrorCapture& capture)
    {
        capture.clear();
        context->node = reinterpret_cast<xmlNodePtr>(context->doc);
        std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
            xmlXPathCompiledEval(rule.expression.get(), context));
        if (!result) {
            if (!rule.failureTold.exchange(true))
                unusable(rule, capture.lastMessage());
            return;
        }
        if (result->type != XPATH_NODESET) {
            const bool truth = xmlXPathCastToBoolean(result.get()) != 0;
            if ((rule.allowedFlag == 0 && truth) || (rule.allowedFlag == 1 && !truth)) {
                add(rule, m_rootLine, presence(rule));
                return;
            }
            if (rule.checksValues()) {
                xmlChar* text = xmlXPathCastToString(result.get());
                checkValue(rule, QString::fromUtf8(reinterpret_cast<const char*>(text)),
                           m_rootLine);
                xmlFree(text);
            }
            return;
        }
        const xmlNodeSetPtr nodes = result->nodesetval;
        const int count = nodes ? nodes->nodeNr : 0;
        if (rule.allowedFlag == 1 && count == 0) {
            add(rule, m_rootLine, presence(rule));
            return;
        }
        for (int i = 0; i < count; ++i) {
            const xmlNodePtr node = nodes->nodeTab[i];
            if (rule.allowedFlag == 0)
                add(rule, LibxmlDocument::line(node), presence(rule));
            else if (rule.checksValues())
                checkValue(rule, LibxmlDocument::text(node), LibxmlDocument::line(node));
        }
    }

private:
    static QString presence(const Rule& rule)
    {
        if (!rule.use.isEmpty())
            return rule.use;
        return rule.allowedFlag == 0
                   ? QStringLiteral("Объект «%1» не допускается").arg(rule.path)
                   : QStringLiteral("Обязательный объект «%1» отсутствует").arg(rule.path);
    }

    void checkValue(const Rule& rule, const QString& value, uint64_t line)
    {
        const QString trimmed = value.trimmed();
        if (rule.singleValues.contains(trimmed) ||
            std::any_of(
                rule.values.cbegin(), rule.values.cend(),
                [&trimmed](const ValueCondition& condition) { return condition.matches(trimmed); }))
            return;
        const QString shown = value.simplified();
        const QString text =
            rule.use.isEmpty()
                ? QStringLiteral("Значение «%1» объекта «%2» не допускается").arg(shown, rule.path)
                : QStringLiteral("%1 — значение «%2» не допускается").arg(rule.use, shown);
        add(rule, line, text);
    }

    void add(const Rule& rule, uint64_t line, const QString& text)
    {
        m_findings.append(BusinessRule::finding(rule.id, Finding::Error, line,
                                                withSeverity(text, rule), m_set.path(),
                                                uint32_t(rule.line)));
    }

    void unusable(const Rule& rule, const QString& why)
    {
        QString text = QStringLiteral("Правило %1 из %2 не применено: выражение «%3» не "
                                      "вычисляется как XPath 1.0")
                           .arg(rule.id, m_set.path(), rule.path);
        if (!why.isEmpty())
            text += QStringLiteral(" (%1)").arg(why);
        m_unusable.append(BusinessRule::finding(rule.id, Finding::Warning, 0, text, m_set.path(),
                                                uint32_t(rule.line)));
    }

    const uint64_t m_rootLine;
    const BrexRuleSet& m_set;
    QVector<Finding>& m_findings;
    QVector<Finding>& m_unusable;
};

QStringList declaredNotations(xmlDocPtr doc)
{
    QStringList names;
    if (!doc->intSubset || !doc->intSubset->notations)
        return names;
    xmlHashScan(
        static_cast<xmlHashTablePtr>(doc->intSubset->notations),
        [](void* payload, void* data, const xmlChar*) {
            const auto* notation = static_cast<xmlNotationPtr>(payload);
            static_cast<QStringList*>(data)->append(
                QString::fromUtf8(reinterpret_cast<const char*>(notation->name)));
        },
        &names);
    names.sort();
    return names;
}

// The nearest rule set that rules on the notation decides; when none does, a notation is
// allowed only where no rule set of the chain lists notations at all.
void checkNotations(xmlDocPtr doc, const QVector<std::shared_ptr<const BrexRuleSet>>& chain,
                    QVector<Finding>& findings)
{
    const QStringList names = declaredNotations(doc);
    if (names.isEmpty())
        return;
    const auto listing = std::find_if(chain.cbegin(), chain.cend(),
                                      [](const auto& set) { return !set->notations().isEmpty(); });
    if (listing == chain.cend())
        return;
    for (const QString& name : names) {
        const BrexRuleSet* decider = listing->get();
        BrexRuleSet::NotationRule rule{false, 0};
        for (const auto& set : chain) {
            const auto found = set->notations().constFind(name);
            if (found != set->notations().constEnd()) {
                decider = set.get();
                rule = *found;
                break;
            }
        }
        if (rule.allowed)
            continue;
        findings.append(BusinessRule::finding(
            QStringLiteral("нотация %1").arg(name), Finding::Error, 1,
            QStringLiteral("Нотация «%1» не разрешена бизнес-правилами").arg(name), decider->path(),
            uint32_t(rule.line)));
    }
}

} // namespace

QVector<Finding> BrexEvaluator::evaluate(const LibxmlDocument& document, const QString& schemaName,
                                         const QVector<std::shared_ptr<const BrexRuleSet>>& chain,
                                         QVector<Finding>& unusable)
{
    QVector<Finding> findings;
    LibxmlErrorCapture capture;
    const auto context = contextFor(document.doc());
    if (!context)
        return findings;
    for (const auto& set : chain) {
        Evaluation evaluation(document, *set, findings, unusable);
        for (const auto& rule : set->rules()) {
            if (rule->schemaName.isEmpty() || rule->schemaName == schemaName)
                evaluation.apply(*rule, context.get(), capture);
        }
    }
    checkNotations(document.doc(), chain, findings);
    return findings;
}
