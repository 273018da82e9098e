/*
 * Turns a document's report and a run's counts into the sentences shown to the user. Each check
 * run in a report is mapped to its CheckKind by kindOf, which falls back to the schema kind when
 * the id is unknown. sentence and countsPerCheck walk the report's check runs in order and ask the
 * report for each check's error count. totals builds its clause about conformance from conformsTo.
 */
#include "Verdict.h"

#include "FaultText.h"

#include <QFileInfo>

namespace Verdict {

const CheckKind& kindOf(const QString& id, const QVector<CheckKind>& kinds)
{
    // Linear search in the order of kinds, so with a duplicate id the first kind always wins.
    for (const CheckKind& kind : kinds) {
        if (kind.id == id)
            return kind;
    }
    return CheckKind::schema();
}

QString sentence(const FileValidationReport& report, const QVector<CheckKind>& kinds)
{
    const QString name = QFileInfo(report.filename).fileName();
    QString text;
    for (const FileValidationReport::CheckRun& run : report.checks) {
        const CheckKind& kind = kindOf(run.check, kinds);
        const int errors = report.errorCount(run.check);
        // Only the first run in report.checks writes the opening clause. Later runs add only their
        // error counts, so a passing or unjudged later check adds nothing.
        if (text.isEmpty()) {
            // An unjudged run uses its own reason when it has one; otherwise a text is made from
            // its fault and the full path.
            if (!run.judged())
                text = run.reason.isEmpty() ? FaultText::reason(run.fault, report.filename)
                                            : run.reason;
            else if (errors > 0)
                text = QStringLiteral("%1 в файле %2: %3")
                           .arg(kind.countPhrase.left(1).toUpper() + kind.countPhrase.mid(1), name)
                           .arg(errors);
            else
                text = QStringLiteral("Файл %1 соответствует %2").arg(name, kind.conformsTo);
        } else if (errors > 0) {
            // For example, a schema check that passed and a second check with 2 errors give the
            // passing clause followed by "; phrase: 2".
            text += QStringLiteral("; %1: %2").arg(kind.countPhrase).arg(errors);
        }
    }
    // Reached only when the report has no check runs.
    if (text.isEmpty())
        text = QStringLiteral("Файл %1 не проверен").arg(name);
    return text;
}

QString conformsTo(const QVector<CheckKind>& kinds)
{
    QStringList names;
    for (const CheckKind& kind : kinds)
        names.append(kind.conformsTo);
    // With no kinds, value(0) gives an empty string; with one kind, its phrase stands alone.
    if (names.size() < 2)
        return names.value(0);
    // Three kinds A, B and C join as "A, B и C".
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

QString totals(int documents, int conforming, const QVector<CheckKind>& kinds, int notCheckable)
{
    // %2 takes the phrase and %3 the count. The non-conforming count is derived, so 5 documents
    // with 2 conforming and 1 not checkable give 2.
    QString text = QStringLiteral("Итого: проверено документов %1, соответствуют %2 %3, не "
                                  "соответствуют %4")
                       .arg(documents)
                       .arg(conformsTo(kinds))
                       .arg(conforming)
                       .arg(documents - conforming - notCheckable);
    if (notCheckable > 0)
        text += QStringLiteral(", не проверены %1").arg(notCheckable);
    return text;
}

QString countsPerCheck(const FileValidationReport& report, const QVector<CheckKind>& kinds)
{
    QStringList counts;
    for (const FileValidationReport::CheckRun& run : report.checks) {
        const int errors = report.errorCount(run.check);
        // Checks without errors are skipped, so a report with no errors gives an empty string.
        if (errors > 0)
            counts.append(QStringLiteral("%1: %2").arg(kindOf(run.check, kinds).name).arg(errors));
    }
    return counts.join(QStringLiteral(", "));
}

} // namespace Verdict
