#include "CheckKind.h"

const CheckKind& CheckKind::schema()
{
    static const CheckKind kind{
        QStringLiteral("schema"), QStringLiteral("Схема"), QStringLiteral("несоответствий схеме"),
        QStringLiteral("схеме"),
        QVector<DiagnosticRule::Description>(std::begin(DiagnosticRule::all),
                                             std::end(DiagnosticRule::all))};
    return kind;
}
