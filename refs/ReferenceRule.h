#pragma once

#include "validation/DiagnosticRule.h"
#include "validation/Finding.h"

// The rules of the reference check: one for each kind of target a reference can miss.
namespace ReferenceRule {

// The kind of check (CheckKind::id).
inline const QString& check()
{
    static const QString id = QStringLiteral("refs");
    return id;
}

inline constexpr char refDm[] = "ref-dm";
inline constexpr char refPm[] = "ref-pm";
inline constexpr char refIcn[] = "ref-icn";
inline constexpr char refInternal[] = "ref-internal";
inline constexpr char refError[] = "ref-error";

inline constexpr DiagnosticRule::Description all[] = {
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

} // namespace ReferenceRule
