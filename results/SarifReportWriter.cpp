#include "SarifReportWriter.h"

#include "DiagnosticText.h"
#include "ZorvaneVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString sarifLevel(Finding::Level level)
{
    return level == Finding::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

QJsonObject location(const QString& file, uint64_t line, uint64_t column)
{
    const QString path = DiagnosticText::encodable(file);
    QJsonObject physical{
        {QStringLiteral("artifactLocation"),
         QJsonObject{
             {QStringLiteral("uri"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())}}}};
    // A message of the program's own, or about another file, has no place in the document.
    if (line > 0) {
        QJsonObject region{{QStringLiteral("startLine"), qint64(line)}};
        if (column > 0)
            region.insert(QStringLiteral("startColumn"), qint64(column));
        physical.insert(QStringLiteral("region"), region);
    }
    return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
}

} // namespace

void SarifReportWriter::begin(const Run& run, const Sink& sink)
{
    m_run = run;
    m_sink = sink;
    for (const CheckKind& kind : run.kinds) {
        for (const DiagnosticRule::Description& rule : kind.rules) {
            m_ruleIndexes.insert(QLatin1String(rule.id), m_descriptors.size());
            m_descriptors.append(QJsonObject{
                {QStringLiteral("id"), QLatin1String(rule.id)},
                {QStringLiteral("shortDescription"),
                 QJsonObject{{QStringLiteral("text"), QString::fromUtf8(rule.text)}}},
                {QStringLiteral("properties"), QJsonObject{{QStringLiteral("check"), kind.id}}}});
        }
    }
}

QJsonObject SarifReportWriter::result(const FileValidationReport* report,
                                      const Finding& finding) const
{
    QJsonObject result{
        {QStringLiteral("level"), sarifLevel(finding.getLevel())},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("text"),
                      DiagnosticText::encodable(DiagnosticText::message(finding, m_run.wording))}}},
        {QStringLiteral("properties"), QJsonObject{{QStringLiteral("check"), finding.getCheck()}}}};
    if (report) {
        const QString& file =
            finding.getFilename().isEmpty() ? report->filename : finding.getFilename();
        result.insert(QStringLiteral("locations"),
                      QJsonArray{location(file, finding.getLine(), finding.getCol())});
    }
    if (!finding.getRule().isEmpty()) {
        result.insert(QStringLiteral("ruleId"), finding.getRule());
        if (m_ruleIndexes.contains(finding.getRule()))
            result.insert(QStringLiteral("ruleIndex"), m_ruleIndexes.value(finding.getRule()));
    }
    const Finding::Related related = finding.getRelated();
    if (!related.file.isEmpty()) {
        result.insert(QStringLiteral("relatedLocations"),
                      QJsonArray{location(related.file, related.line, 0)});
    }
    return result;
}

void SarifReportWriter::document(const FileValidationReport& report)
{
    for (const Finding& finding : report.findings)
        m_results.append(result(&report, finding));
}

void SarifReportWriter::finish(const QVector<Finding>& runFindings, double /*seconds*/)
{
    QJsonArray notifications;
    for (const Finding& finding : runFindings) {
        QJsonObject notification = result(nullptr, finding);
        notification.remove(QStringLiteral("ruleIndex"));
        const QJsonValue rule = notification.take(QStringLiteral("ruleId"));
        if (!rule.isUndefined())
            notification.insert(QStringLiteral("descriptor"),
                                QJsonObject{{QStringLiteral("id"), rule}});
        const QJsonValue related = notification.take(QStringLiteral("relatedLocations"));
        if (!related.isUndefined())
            notification.insert(QStringLiteral("locations"), related);
        notifications.append(notification);
    }
    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("Zorvane")},
                             {QStringLiteral("version"), QStringLiteral(ZORVANE_VERSION)},
                             {QStringLiteral("rules"), m_descriptors}};
    const QJsonObject run{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("invocations"),
         QJsonArray{QJsonObject{{QStringLiteral("executionSuccessful"), true},
                                {QStringLiteral("toolExecutionNotifications"), notifications}}}},
        // Columns are the parser's: UTF-16 code units.
        {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
        {QStringLiteral("results"), m_results}};
    const QJsonObject log{
        {QStringLiteral("$schema"),
         QStringLiteral("https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/"
                        "sarif-schema-2.1.0.json")},
        {QStringLiteral("version"), QStringLiteral("2.1.0")},
        {QStringLiteral("runs"), QJsonArray{run}}};
    m_sink(QJsonDocument(log).toJson(QJsonDocument::Indented));
}
