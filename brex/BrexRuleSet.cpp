/*
 * Reads one BREX data module into a rule set. read loads the file through libxml2 within maxBytes
 * and requires a dmodule with content/brex. It takes the parent reference from dmStatus, then
 * walks contextRules for structure object rules and notation rules. readRule turns each
 * structureObjectRule into a Rule with its allowed values and a compiled XPath expression. A rule
 * whose value or path cannot be used becomes a warning and is left out of the rules. The libxml
 * document is released when read returns, so each Rule keeps only its compiled expression and its
 * own copies of namespaces.
 */
#include "BrexRuleSet.h"

#include "BusinessRule.h"
#include "modules/LibxmlDocument.h"
#include "modules/LibxmlErrorCapture.h"

#include <QFileInfo>

#include <libxml/xpathInternals.h>

namespace {

using Doc = LibxmlDocument;

// The dmRefIdent of the brexDmRef under a status element (dmStatus, pmStatus).
xmlNodePtr referencedIdent(xmlNodePtr status)
{
    return Doc::child(Doc::child(Doc::child(status, "brexDmRef"), "dmRef"), "dmRefIdent");
}

} // namespace

std::shared_ptr<const BrexRuleSet> BrexRuleSet::read(const QString& path, QString* error)
{
    QString why;
    const std::unique_ptr<LibxmlDocument> document = LibxmlDocument::read(path, maxBytes, &why);
    if (!document) {
        *error = why;
        return nullptr;
    }
    const xmlNodePtr root = document->root();
    const xmlNodePtr brex = Doc::child(Doc::child(root, "content"), "brex");
    if (!Doc::isNamed(root, "dmodule") || !brex) {
        *error = QStringLiteral("это не модуль бизнес-правил: в нём нет элемента content/brex");
        return nullptr;
    }

    std::shared_ptr<BrexRuleSet> set(new BrexRuleSet);
    set->m_path = path;
    const xmlNodePtr ident = Doc::child(root, "identAndStatusSection");
    const ModuleName own = ModuleName::fromElement(
        ModuleName::DataModule, Doc::child(Doc::child(ident, "dmAddress"), "dmIdent"));
    const xmlNodePtr parentIdent = referencedIdent(Doc::child(ident, "dmStatus"));
    if (parentIdent) {
        const BrexReference parent = BrexReference::fromDmRefIdent(parentIdent);
        // A BREX that names itself is the top of its chain.
        if (parent.module.key() != own.key()) {
            set->m_parent = parent;
            set->m_parentLine = Doc::line(Doc::child(parentIdent, "dmCode"));
        }
    }

    set->m_sns = SnsRules::read(brex);
    // Counts structure rules across all contexts from 1, so a rule without any id is named by its
    // place, such as the third rule.
    int position = 0;
    for (xmlNodePtr context = Doc::child(brex, "contextRules"); context;
         context = Doc::nextNamed(context)) {
        QString schemaName = Doc::attribute(context, "rulesContext").trimmed();
        // Keeps what follows the last slash: "a/b/descript.xsd" gives "descript.xsd", and a name
        // with no slash stays whole since -1 + 1 is 0.
        schemaName = schemaName.mid(schemaName.lastIndexOf(QLatin1Char('/')) + 1);
        for (xmlNodePtr group = Doc::child(context, "structureObjectRuleGroup"); group;
             group = Doc::nextNamed(group)) {
            for (xmlNodePtr rule = Doc::child(group, "structureObjectRule"); rule;
                 rule = Doc::nextNamed(rule))
                set->readRule(rule, schemaName, ++position);
        }
        for (xmlNodePtr list = Doc::child(context, "notationRuleList"); list;
             list = Doc::nextNamed(list)) {
            for (xmlNodePtr rule = Doc::child(list, "notationRule"); rule;
                 rule = Doc::nextNamed(rule)) {
                const xmlNodePtr name = Doc::child(rule, "notationName");
                // The flag on notationName comes before the rule's own.
                QString flag = Doc::attribute(name, "allowedNotationFlag");
                if (flag.isEmpty())
                    flag = Doc::attribute(rule, "allowedNotationFlag");
                const QString notation = Doc::text(name).trimmed();
                // A notation is allowed unless its flag is "0", so a missing flag allows it. A
                // later rule for the same notation replaces an earlier one.
                if (!notation.isEmpty())
                    set->m_notations.insert(
                        notation, {flag.trimmed() != QLatin1String("0"), Doc::line(rule)});
            }
        }
    }
    return set;
}

void BrexRuleSet::readRule(xmlNodePtr element, const QString& schemaName, int position)
{
    auto rule = std::make_unique<Rule>();
    rule->line = Doc::line(element);
    rule->schemaName = schemaName;
    rule->id =
        Doc::attribute(Doc::child(element, "brDecisionRef"), "brDecisionIdentNumber").trimmed();
    if (rule->id.isEmpty())
        rule->id = Doc::attribute(element, "id").trimmed();
    if (rule->id.isEmpty())
        rule->id = QStringLiteral("правило %1").arg(position);
    rule->severity = Doc::attribute(element, "brSeverityLevel").trimmed();
    rule->use = Doc::text(Doc::child(element, "objectUse")).simplified();

    const xmlNodePtr path = Doc::child(element, "objectPath");
    rule->path = Doc::text(path).trimmed();
    bool flagRead = false;
    rule->allowedFlag = Doc::attribute(path, "allowedObjectFlag").trimmed().toInt(&flagRead);
    if (!flagRead || rule->allowedFlag < 0 || rule->allowedFlag > 2)
        rule->allowedFlag = 2;

    const QString brexName = QFileInfo(m_path).fileName();
    // Each warning points at the rule's line in the BREX file.
    const auto warn = [&](const QString& why) {
        m_warnings.append(BusinessRule::finding(
            rule->id, Finding::Warning, 0,
            QStringLiteral("Правило %1 из %2 не применено: %3").arg(rule->id, brexName, why),
            m_path, uint32_t(rule->line)));
    };

    for (xmlNodePtr value = Doc::child(element, "objectValue"); value;
         value = Doc::nextNamed(value)) {
        const QString form = Doc::attribute(value, "valueForm").trimmed();
        const QString allowed = Doc::attribute(value, "valueAllowed");
        // Any other valueForm, an absent one included, is a single value.
        const ValueCondition::Form kind = form == QLatin1String("range") ? ValueCondition::Range
                                          : form == QLatin1String("pattern")
                                              ? ValueCondition::Pattern
                                              : ValueCondition::Single;
        ValueCondition condition(kind, allowed);
        // Without one of its values the rule would refuse what its author allows.
        if (!condition.problem().isEmpty()) {
            warn(condition.problem());
            return;
        }
        if (kind == ValueCondition::Single)
            rule->singleValues.insert(condition.allowed());
        else
            rule->values.append(std::move(condition));
    }

    // Compiled without a document: the prefixes are bound when a document is evaluated.
    LibxmlErrorCapture capture;
    const QByteArray text = rule->path.toUtf8();
    // An empty path is not compiled and is refused like an invalid one.
    xmlXPathCompExprPtr compiled =
        rule->path.isEmpty() ? nullptr
                             : xmlXPathCompile(reinterpret_cast<const xmlChar*>(text.constData()));
    if (!compiled) {
        QString why =
            QStringLiteral("выражение «%1» не является выражением XPath 1.0").arg(rule->path);
        // libxml2's own message, when one was captured, is appended to the explanation.
        if (!capture.lastMessage().isEmpty())
            why += QStringLiteral(" (%1)").arg(capture.lastMessage());
        warn(why);
        return;
    }
    rule->expression.reset(compiled, xmlXPathFreeCompExpr);

    xmlNsPtr* inScope = xmlGetNsList(element->doc, path ? path : element);
    if (inScope) {
        xmlNsPtr first = nullptr;
        xmlNsPtr last = nullptr;
        for (xmlNsPtr* ns = inScope; *ns; ++ns) {
            // Declarations without a prefix are skipped: an XPath 1.0 expression cannot use a
            // default namespace.
            if (!(*ns)->prefix)
                continue;
            // Copies are made with no node, so they do not belong to the BREX document freed at
            // the end of read.
            xmlNsPtr copy = xmlNewNs(nullptr, (*ns)->href, (*ns)->prefix);
            if (!copy)
                continue;
            (last ? last->next : first) = copy;
            last = copy;
            rule->namespaces.push_back(copy);
        }
        // xmlFree releases only the array; the listed declarations belong to the document.
        xmlFree(inScope);
        // namespaceList owns the whole chain, freed by xmlFreeNsList, while namespaces only points
        // into it.
        rule->namespaceList.reset(first, xmlFreeNsList);
    }
    // A rule is added only when every step succeeded; each early return drops it.
    m_rules.push_back(std::move(rule));
}
