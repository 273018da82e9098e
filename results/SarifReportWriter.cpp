#include "SarifReportWriter.h"

#include "DiagnosticText.h"
#include "ZorvaneVersion.h"
#include "validation/DiagnosticRule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

QString sarifLevel(ValidatorError::Level level)
{
    return level == ValidatorError::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

QJsonObject rules(QJsonArray& descriptors, bool businessRules, bool references)
{
    QJsonObject indexes;
    std::vector<DiagnosticRule::Description> described(std::begin(DiagnosticRule::all),
                                                       std::end(DiagnosticRule::all));
    if (businessRules) {
        described.insert(described.end(), std::begin(DiagnosticRule::businessRules),
                         std::end(DiagnosticRule::businessRules));
    }
    if (references) {
        described.insert(described.end(), std::begin(DiagnosticRule::references),
                         std::end(DiagnosticRule::references));
    }
    for (const DiagnosticRule::Description& rule : described) {
        indexes.insert(QLatin1String(rule.id), descriptors.size());
        descriptors.append(
            QJsonObject{{QStringLiteral("id"), QLatin1String(rule.id)},
                        {QStringLiteral("shortDescription"),
                         QJsonObject{{QStringLiteral("text"), QString::fromUtf8(rule.text)}}}});
    }
    return indexes;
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

QJsonObject location(const FileValidationReport& report, const ValidatorError& record)
{
    return location(record.getFilename().isEmpty() ? report.filename : record.getFilename(),
                    record.getLine(), record.getCol());
}

// A business-rule or reference finding; a business rule's place in its BREX file is the related
// place.
QJsonObject findingResult(const FileValidationReport& report, const RuleFinding& finding,
                          const QJsonObject& ruleIndexes)
{
    QJsonObject result{
        {QStringLiteral("level"), sarifLevel(finding.level)},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("text"),
                      DiagnosticText::encodable(DiagnosticText::ruleText(finding))}}},
        {QStringLiteral("locations"),
         QJsonArray{location(report.filename, finding.line, finding.column)}},
        {QStringLiteral("ruleId"), finding.kind}};
    if (ruleIndexes.contains(finding.kind))
        result.insert(QStringLiteral("ruleIndex"), ruleIndexes.value(finding.kind));
    if (!finding.rulesFile.isEmpty()) {
        result.insert(QStringLiteral("relatedLocations"),
                      QJsonArray{location(finding.rulesFile, finding.rulesLine, 0)});
    }
    return result;
}

} // namespace

QByteArray SarifReportWriter::write(const QVector<FileValidationReport>& reports,
                                    DiagnosticText::Wording wording)
{
    QJsonArray descriptors;
    const bool businessRules =
        std::any_of(reports.cbegin(), reports.cend(),
                    [](const FileValidationReport& report) { return report.rulesChecked; });
    const bool references =
        std::any_of(reports.cbegin(), reports.cend(),
                    [](const FileValidationReport& report) { return report.refsChecked; });
    const QJsonObject ruleIndexes = rules(descriptors, businessRules, references);

    QJsonArray results;
    for (const FileValidationReport& report : reports) {
        for (const ValidatorError& record : report.errors) {
            QJsonObject result{{QStringLiteral("level"), sarifLevel(record.getLevel())},
                               {QStringLiteral("message"),
                                QJsonObject{{QStringLiteral("text"),
                                             DiagnosticText::encodable(
                                                 DiagnosticText::message(record, wording))}}},
                               {QStringLiteral("locations"), QJsonArray{location(report, record)}}};
            if (!record.getRule().isEmpty()) {
                result.insert(QStringLiteral("ruleId"), record.getRule());
                if (ruleIndexes.contains(record.getRule()))
                    result.insert(QStringLiteral("ruleIndex"), ruleIndexes.value(record.getRule()));
            }
            results.append(result);
        }
        const QVector<RuleFinding> findings = report.findings();
        for (const RuleFinding& finding : findings)
            results.append(findingResult(report, finding, ruleIndexes));
    }

    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("Zorvane")},
                             {QStringLiteral("version"), QStringLiteral(ZORVANE_VERSION)},
                             {QStringLiteral("rules"), descriptors}};
    const QJsonObject run{{QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                          // Columns are the parser's: UTF-16 code units.
                          {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
                          {QStringLiteral("results"), results}};
    const QJsonObject log{
        {QStringLiteral("$schema"),
         QStringLiteral("https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/"
                        "sarif-schema-2.1.0.json")},
        {QStringLiteral("version"), QStringLiteral("2.1.0")},
        {QStringLiteral("runs"), QJsonArray{run}}};
    return QJsonDocument(log).toJson(QJsonDocument::Indented);
}
