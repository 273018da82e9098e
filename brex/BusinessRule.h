#pragma once

#include "validation/DiagnosticRule.h"
#include "validation/Finding.h"

// The rules of the business-rules check beside the BREX rules themselves: findings about the
// rule sets rather than about a rule.
namespace BusinessRule {

// The kind of check (CheckKind::id).
inline const QString& check()
{
    static const QString id = QStringLiteral("rules");
    return id;
}

// A finding of the check: rule is a BREX rule's own id or one of those below; the related
// place, when there is a file, is the rule in its rule set or the rule set concerned.
inline Finding finding(const QString& rule, Finding::Level level, uint64_t line,
                       const QString& message, const QString& rulesFile = QString(),
                       uint32_t rulesLine = 0, Finding::Role role = Finding::Role::Rule)
{
    Finding found(check(), rule, level, line, 0, message);
    if (!rulesFile.isEmpty())
        found.setRelated({rulesFile, rulesLine, role});
    return found;
}

inline constexpr char brex[] = "brex";
inline constexpr char brexNotFound[] = "brex-not-found";
inline constexpr char brexError[] = "brex-error";
inline constexpr char brexRuleUnusable[] = "brex-rule-unusable";
inline constexpr DiagnosticRule::Description all[] = {
    {brex, "Документ нарушает бизнес-правила проекта (BREX)", false},
    {brexNotFound, "Модуль бизнес-правил (BREX), который называет документ, не найден", false},
    {brexError, "Бизнес-правила к документу не применить: BREX или документ не прочитать", false},
    {brexRuleUnusable, "Правило BREX не выполнить: выражение не XPath 1.0", false},
};

} // namespace BusinessRule
