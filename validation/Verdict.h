#pragma once

#include "CheckKind.h"
#include "FileValidationReport.h"

#include <QString>
#include <QVector>

// The verdict on a document and on a run as sentences, the same in every output.
namespace Verdict {

// "Файл NAME соответствует схеме; нарушений бизнес-правил: 2": the first check of the document
// says whether it passed, how many errors it found or why it could not judge; each further check
// adds its errors.
QString sentence(const FileValidationReport& report, const QVector<CheckKind>& kinds);

// What a conforming document conforms to: "схеме, бизнес-правилам и проверке ссылок".
QString conformsTo(const QVector<CheckKind>& kinds);

// "Итого: проверено документов 3, соответствуют схеме 1, не соответствуют 2"; documents left
// unjudged for want of a schema are told apart: ", не проверены 1".
QString totals(int documents, int conforming, const QVector<CheckKind>& kinds,
               int notCheckable = 0);

// "схема: 2, бизнес-правила: 1": the errors of each check of the document that found some.
QString countsPerCheck(const FileValidationReport& report, const QVector<CheckKind>& kinds);

// The kind of the given id among kinds; the schema's when none is.
const CheckKind& kindOf(const QString& id, const QVector<CheckKind>& kinds);

} // namespace Verdict
