/*
 * Builds the schema check's kind once, as a function-local static that every caller shares.
 */
#include "CheckKind.h"

#include "RussianMessageTable.h"

const CheckKind& CheckKind::schema()
{
    // The rules are copied from DiagnosticRule::all; RussianMessageTable describes any other rule.
    static const CheckKind kind{QStringLiteral("schema"),
                                QStringLiteral("Схема"),
                                QStringLiteral("несоответствий схеме"),
                                QStringLiteral("схеме"),
                                QVector<DiagnosticRule::Description>(
                                    std::begin(DiagnosticRule::all), std::end(DiagnosticRule::all)),
                                &RussianMessageTable::describe};
    return kind;
}
