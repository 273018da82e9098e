#pragma once

#include <QString>

// The rules of the schema check: what identifies each kind of its findings to the machine-readable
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
inline constexpr char schemaIssueMismatch[] = "schema-issue-mismatch";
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
    {schemaIssueMismatch,
     "Схема найдена в папке схем по имени файла, но относится к другому выпуску S1000D, чем "
     "называет документ",
     false},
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
