#pragma once

#include "BrexReference.h"
#include "SnsRules.h"
#include "ValueCondition.h"
#include "validation/Finding.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <libxml/xpath.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The business rules of one BREX data module, read and compiled once and then shared by the
// threads that check documents: nothing in it changes after reading but the flags that hand
// out its warnings once.
class BrexRuleSet
{
public:
    // A BREX file larger than this is not taken: real ones are a few hundred kilobytes.
    static constexpr qint64 maxBytes = qint64(16) << 20;

    struct Rule
    {
        // brDecisionIdentNumber, else the rule's id, else «правило N».
        QString id;
        uint64_t line = 0;
        // Only documents of this schema file name, or all when empty.
        QString schemaName;
        QString path;
        std::shared_ptr<xmlXPathCompExpr> expression;
        // The namespace declarations in scope at the rule in the BREX module, which its
        // expression's prefixes name; they come before the prefixes bound for every rule.
        std::shared_ptr<xmlNs> namespaceList;
        std::vector<xmlNsPtr> namespaces;
        int allowedFlag = 2;
        // The allowed values: the single ones looked up at once, the ranges and patterns in turn.
        QSet<QString> singleValues;
        QVector<ValueCondition> values;
        bool checksValues() const { return !singleValues.isEmpty() || !values.isEmpty(); }
        QString use;
        QString severity;
        // The first document whose evaluation of the rule fails is told; the others are not.
        mutable std::atomic<bool> failureTold{false};
    };

    // The rule set, or null with *error saying why the file is no usable BREX.
    static std::shared_ptr<const BrexRuleSet> read(const QString& path, QString* error);

    const QString& path() const { return m_path; }
    // The BREX this one builds on; invalid when it names none or names itself.
    const BrexReference& parent() const { return m_parent; }
    uint64_t parentLine() const { return m_parentLine; }
    const std::vector<std::unique_ptr<Rule>>& rules() const { return m_rules; }
    struct NotationRule
    {
        bool allowed = true;
        uint64_t line = 0;
    };
    // The standard numbering system the BREX allows; nothing when it has none.
    const std::optional<SnsRules>& sns() const { return m_sns; }
    // The rules on notations, by notation name.
    const QHash<QString, NotationRule>& notations() const { return m_notations; }
    // The warnings about rules that cannot be evaluated.
    const QVector<Finding>& warnings() const { return m_warnings; }

private:
    BrexRuleSet() = default;
    void readRule(xmlNodePtr element, const QString& schemaName, int position);

    QString m_path;
    BrexReference m_parent;
    uint64_t m_parentLine = 0;
    std::vector<std::unique_ptr<Rule>> m_rules;
    QHash<QString, NotationRule> m_notations;
    std::optional<SnsRules> m_sns;
    QVector<Finding> m_warnings;
};
