#pragma once

#include <QString>

// The identifiers that tell which check a diagnostic comes from, for the machine-readable
// outputs (JSON, SARIF, JUnit) and the people who filter by them.
namespace DiagnosticRule {

struct Description
{
    const char* id;
    const char* text;
    // A document with a diagnostic of this rule was not checked against its schema at all.
    bool documentNotChecked;
};

inline constexpr char xsd[] = "xsd";
inline constexpr char xmlStructure[] = "xml-structure";
inline constexpr char schemaNotNamed[] = "schema-not-named";
inline constexpr char schemaNotFound[] = "schema-not-found";
inline constexpr char schemaError[] = "schema-error";
inline constexpr char schemaHintIgnored[] = "schema-hint-ignored";
inline constexpr char fileUnreadable[] = "file-unreadable";
inline constexpr char checkFailed[] = "check-failed";
inline constexpr char checkTimeout[] = "check-timeout";
inline constexpr char brex[] = "brex";
inline constexpr char brexNotFound[] = "brex-not-found";
inline constexpr char brexError[] = "brex-error";
inline constexpr char brexRuleUnusable[] = "brex-rule-unusable";
inline constexpr char refDm[] = "ref-dm";
inline constexpr char refPm[] = "ref-pm";
inline constexpr char refIcn[] = "ref-icn";
inline constexpr char refInternal[] = "ref-internal";
inline constexpr char refError[] = "ref-error";

inline constexpr Description all[] = {
    {xsd, "Документ не соответствует схеме XSD", false},
    {xmlStructure, "Некорректная структура XML: документ не удалось разобрать", true},
    {schemaNotNamed, "В документе не указана схема", true},
    {schemaNotFound, "Схемы, которую называет документ, нет в папке схем", true},
    {schemaError, "Схема содержит ошибки, и документ по ней не проверить", true},
    {schemaHintIgnored, "Указание схемы в документе не использовано", false},
    {fileUnreadable, "Файл не удалось открыть", true},
    {checkFailed, "Непредвиденная ошибка проверки", true},
    {checkTimeout, "Проверка документа не уложилась в отведённое время", true},
};

// The findings of the business-rules check, which runs only when asked for: the outputs of a
// run without it do not name them.
inline constexpr Description businessRules[] = {
    {brex, "Документ нарушает бизнес-правила проекта (BREX)", false},
    {brexNotFound, "Модуль бизнес-правил (BREX), который называет документ, не найден", false},
    {brexError, "Бизнес-правила к документу не применить: BREX или документ не прочитать", false},
    {brexRuleUnusable, "Правило BREX не выполнить: выражение не XPath 1.0", false},
};

// The findings of the reference check, which runs only when asked for.
inline constexpr Description references[] = {
    {refDm,
     "Ссылка на модуль данных, которого нет в папке документа и в папках ссылок, или на "
     "фрагмент (referredFragment), которого нет в модуле",
     false},
    {refPm,
     "Ссылка на публикацию, которой нет в папке документа и в папках ссылок, или на фрагмент, "
     "которого нет в публикации",
     false},
    {refIcn,
     "Ссылка на иллюстрацию или мультимедиа, файла которой нет, или сущность ICN, "
     "на которую ничто не ссылается",
     false},
    {refInternal, "Ссылка на элемент документа, которого в документе нет", false},
    {refError, "Ссылки документа не проверить: документ не прочитать", false},
};

inline bool leavesDocumentUnchecked(const QString& rule)
{
    for (const Description& description : all) {
        if (rule == QLatin1String(description.id))
            return description.documentNotChecked;
    }
    return false;
}

} // namespace DiagnosticRule
