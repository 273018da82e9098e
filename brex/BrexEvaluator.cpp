/*
 * Evaluates the XPath rules of a BREX chain against one parsed document and turns the outcomes
 * into findings. evaluate builds one XPath context per document. For each rule set it creates an
 * Evaluation that applies the rules matching the schema. checkNotations then compares the DTD's
 * notations with the chain, and the first set carrying SNS rules checks the data module code.
 * Violations go to the returned list, failed expressions go to the caller's unusable list, and
 * findings past a per-rule cap are only counted in the unlisted table.
 */
#include "BrexEvaluator.h"

#include "BusinessRule.h"
#include "modules/LibxmlErrorCapture.h"

#include <libexslt/exslt.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/xpathInternals.h>

#include <QStringList>

#include <algorithm>

namespace {

using Rule = BrexRuleSet::Rule;

// Lets unique_ptr free libxml2 XPath contexts and results on every return path.
struct XPathContextDeleter
{
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

// Returns an empty pointer when libxml2 cannot create a context; otherwise one whose context node
// is the document itself.
std::unique_ptr<xmlXPathContext, XPathContextDeleter> contextFor(xmlDocPtr doc)
{
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
    if (!context)
        return context;
    // The prefixes of the namespaces S1000D's schemas use, for the rules whose BREX module does
    // not declare them itself.
    static const char* const prefixes[][2] = {
        {"xlink", "http://www.w3.org/1999/xlink"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
        {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
        {"dc", "http://www.purl.org/dc/elements/1.1/"},
    };
    for (const auto& prefix : prefixes) {
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(prefix[0]),
                           reinterpret_cast<const xmlChar*>(prefix[1]));
    }
    // EXSLT date, math, set and string functions are bound to the prefixes date, math, set and
    // str, so rules can call them by these prefixes.
    exsltDateXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("date"));
    exsltMathXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("math"));
    exsltSetsXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("set"));
    exsltStrXpathCtxtRegister(context.get(), reinterpret_cast<const xmlChar*>("str"));
    context->node = reinterpret_cast<xmlNodePtr>(doc);
    // Hundreds of rules on one document: the objects of one evaluation serve the next.
    xmlXPathContextSetCache(context.get(), 1, -1, 0);
    return context;
}

// Appends the rule's severity in parentheses when the BREX gives one; otherwise returns the text
// unchanged.
QString withSeverity(QString text, const Rule& rule)
{
    if (!rule.severity.isEmpty())
        text += QStringLiteral(" (уровень важности: %1)").arg(rule.severity);
    return text;
}

// Applies the rules of one set to one document, writing into vectors the caller owns; one instance
// per set, so the per-rule cap counts afresh for each set.
class Evaluation
{
public:
    // Without an unlisted table there is nowhere to count the surplus, so the cap becomes 0 and
    // every finding is listed.
    Evaluation(const LibxmlDocument& document, const BrexRuleSet& set, QVector<Finding>& findings,
               QVector<Finding>& unusable, int findingsPerRule,
               QHash<QString, BrexEvaluator::Unlisted>* unlisted)
        : m_rootLine(LibxmlDocument::line(document.root()))
        , m_set(set)
        , m_findings(findings)
        , m_unusable(unusable)
        , m_findingsPerRule(unlisted ? findingsPerRule : 0)
        , m_unlisted(unlisted)
    {}

    void apply(const Rule& rule, xmlXPathContextPtr context, LibxmlErrorCapture& capture)
    {
        capture.clear();
        // Each rule starts from the document node, whatever an earlier evaluation left in the
        // context.
        context->node = reinterpret_cast<xmlNodePtr>(context->doc);
        // libxml2 looks prefixes up in this list before those registered with the context.
        context->namespaces = const_cast<xmlNsPtr*>(rule.namespaces.data());
        context->nsNr = int(rule.namespaces.size());
        std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
            xmlXPathCompiledEval(rule.expression.get(), context));
        // The prefix list points into the rule's own storage, so it is detached right after
        // evaluation rather than left for the next rule.
        context->namespaces = nullptr;
        context->nsNr = 0;
        if (!result) {
            // failureTold is shared by every document checked against this rule, and exchange lets
            // only the first failure report it, even across threads.
            if (!rule.failureTold.exchange(true))
                unusable(rule, capture);
            return;
        }
        // A scalar result is read as truth: with allowedFlag 0 a true result is a forbidden object
        // present, and with allowedFlag 1 a false one is a required object missing. A result that
        // passes is then checked as a string against the allowed values, at the root's line.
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
        // An empty node-set for a required object gives one finding at the root, since there is no
        // node to point at.
        if (rule.allowedFlag == 1 && count == 0) {
            add(rule, m_rootLine, presence(rule));
            return;
        }
        // With allowedFlag 0 each matched node is a finding at its own line; otherwise, when
        // checksValues holds, each node's text is checked against the allowed values.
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
        // Matching uses the trimmed value, while the message shows it simplified: " A\n  B " is
        // matched as "A\n  B" and shown as "A B".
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
        // A rule that every element breaks would otherwise hold a record per element.
        if (m_findingsPerRule > 0 && m_listed[rule.id]++ >= m_findingsPerRule) {
            BrexEvaluator::Unlisted& more = (*m_unlisted)[rule.id];
            more.level = Finding::Error;
            ++more.count;
            return;
        }
        Finding found =
            BusinessRule::finding(rule.id, Finding::Error, line, withSeverity(text, rule),
                                  m_set.path(), uint32_t(rule.line));
        // The rule's own words, for whoever lists the rules a run cites.
        if (!rule.use.isEmpty())
            found.setOriginal(rule.use);
        m_findings.append(std::move(found));
    }

    void unusable(const Rule& rule, const LibxmlErrorCapture& capture)
    {
        QString text =
            capture.lastCode() == XML_XPATH_UNDEF_PREFIX_ERROR
                ? QStringLiteral("Правило %1 из %2 не применено: в выражении «%3» есть префикс, "
                                 "который не объявлен ни в модуле бизнес-правил, ни среди "
                                 "префиксов S1000D (dc, xlink, rdf, xsi)")
                      .arg(rule.id, m_set.path(), rule.path)
                : QStringLiteral("Правило %1 из %2 не применено: выражение «%3» не "
                                 "вычисляется как XPath 1.0")
                      .arg(rule.id, m_set.path(), rule.path);
        if (!capture.lastMessage().isEmpty())
            text += QStringLiteral(" (%1)").arg(capture.lastMessage());
        // A prefix the BREX never declares is a fault of the BREX itself, not of a rule that
        // only this program cannot evaluate.
        const Finding::Level level =
            capture.lastCode() == XML_XPATH_UNDEF_PREFIX_ERROR ? Finding::Error : Finding::Warning;
        m_unusable.append(
            BusinessRule::finding(rule.id, level, 0, text, m_set.path(), uint32_t(rule.line)));
    }

    // Line of the root element, where findings without a node of their own are placed.
    const uint64_t m_rootLine;
    const BrexRuleSet& m_set;
    QVector<Finding>& m_findings;
    QVector<Finding>& m_unusable;
    const int m_findingsPerRule;
    QHash<QString, BrexEvaluator::Unlisted>* m_unlisted;
    QHash<QString, int> m_listed;
};

// Names of the notations declared in the internal subset, sorted; empty when there is no internal
// subset or no notation.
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

// The unparsed entities that name each notation, in the order of their declarations.
QHash<QString, QStringList> entitiesByNotation(xmlDocPtr doc)
{
    QHash<QString, QStringList> entities;
    // Reached only after declaredNotations found notations, so intSubset exists here.
    for (xmlNodePtr node = doc->intSubset->children; node; node = node->next) {
        if (node->type != XML_ENTITY_DECL)
            continue;
        const auto* entity = reinterpret_cast<xmlEntityPtr>(node);
        // libxml2 keeps the notation of an unparsed entity as its content.
        if (entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY && entity->content)
            entities[QString::fromUtf8(reinterpret_cast<const char*>(entity->content))].append(
                QString::fromUtf8(reinterpret_cast<const char*>(entity->name)));
    }
    return entities;
}

// The nearest rule set that rules on the notation decides; when none does, a notation is
// allowed only where no rule set of the chain lists notations at all. A notation not allowed
// is found at its declaration, and at each entity that uses it: that is where the writer
// changes it.
void checkNotations(const LibxmlDocument& document,
                    const QVector<std::shared_ptr<const BrexRuleSet>>& chain,
                    QVector<Finding>& findings)
{
    const QStringList names = declaredNotations(document.doc());
    if (names.isEmpty())
        return;
    // The first set listing any notation is the fallback decider; if no set lists one, every
    // notation passes.
    const auto listing = std::find_if(chain.cbegin(), chain.cend(),
                                      [](const auto& set) { return !set->notations().isEmpty(); });
    if (listing == chain.cend())
        return;
    QHash<QString, uint64_t> notationLines;
    QHash<QString, uint64_t> entityLines;
    QHash<QString, QStringList> users;
    bool placesRead = false;
    for (const QString& name : names) {
        const BrexRuleSet* decider = listing->get();
        BrexRuleSet::NotationRule rule{false, 0};
        // Sets are searched in chain order, and the first that lists the name decides.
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
        // Declaration lines and entity users are read only once a notation is rejected, and then
        // only once per document.
        if (!placesRead) {
            notationLines = document.declarationLines("<!NOTATION");
            entityLines = document.declarationLines("<!ENTITY");
            users = entitiesByNotation(document.doc());
            placesRead = true;
        }
        const QString id = QStringLiteral("нотация %1").arg(name);
        const auto add = [&](uint64_t line, const QString& text) {
            findings.append(BusinessRule::finding(id, Finding::Error, qMax<uint64_t>(line, 1), text,
                                                  decider->path(), uint32_t(rule.line)));
        };
        add(notationLines.value(name),
            QStringLiteral("Нотация «%1» не разрешена бизнес-правилами").arg(name));
        for (const QString& entity : users.value(name))
            add(entityLines.value(entity),
                QStringLiteral("Сущность «%1» использует нотацию «%2», которая не разрешена "
                               "бизнес-правилами")
                    .arg(entity, name));
    }
}

} // namespace

QVector<Finding> BrexEvaluator::evaluate(const LibxmlDocument& document, const QString& schemaName,
                                         const QVector<std::shared_ptr<const BrexRuleSet>>& chain,
                                         QVector<Finding>& unusable, SnsRules::Mode snsMode,
                                         int findingsPerRule, QHash<QString, Unlisted>* unlisted)
{
    QVector<Finding> findings;
    LibxmlErrorCapture capture;
    const auto context = contextFor(document.doc());
    // Without a context nothing is evaluated and nothing is added to unusable.
    if (!context)
        return findings;
    for (const auto& set : chain) {
        Evaluation evaluation(document, *set, findings, unusable, findingsPerRule, unlisted);
        for (const auto& rule : set->rules()) {
            // A rule without a schema name applies to every document; otherwise only to documents
            // of that schema.
            if (rule->schemaName.isEmpty() || rule->schemaName == schemaName)
                evaluation.apply(*rule, context.get(), capture);
        }
    }
    checkNotations(document, chain, findings);
    // Only the first set in the chain with SNS rules checks the code, and only for a dmodule root
    // that has identAndStatusSection/dmAddress/dmIdent/dmCode.
    const auto withSns = std::find_if(chain.cbegin(), chain.cend(),
                                      [](const auto& set) { return set->sns().has_value(); });
    const xmlNodePtr dmCode = LibxmlDocument::child(
        LibxmlDocument::child(
            LibxmlDocument::child(LibxmlDocument::child(document.root(), "identAndStatusSection"),
                                  "dmAddress"),
            "dmIdent"),
        "dmCode");
    if (withSns != chain.cend() && dmCode && LibxmlDocument::isNamed(document.root(), "dmodule"))
        findings += (*withSns)->sns()->check(dmCode, LibxmlDocument::line(dmCode), snsMode,
                                             (*withSns)->path());
    return findings;
}
