#include "SarifReportWriter.h"

#include "DiagnosticText.h"
#include "ZorvaneVersion.h"
#include "validation/DiagnosticRule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString sarifLevel(ValidatorError::Level level)
{
    return level == ValidatorError::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

QJsonObject rules(QJsonArray& descriptors)
{
    QJsonObject indexes;
    for (const DiagnosticRule::Description& rule : DiagnosticRule::all) {
        indexes.insert(QLatin1String(rule.id), descriptors.size());
        descriptors.append(
            QJsonObject{{QStringLiteral("id"), QLatin1String(rule.id)},
                        {QStringLiteral("shortDescription"),
                         QJsonObject{{QStringLiteral("text"), QString::fromUtf8(rule.text)}}}});
    }
    return indexes;
}

QJsonObject location(const FileValidationReport& report, const ValidatorError& record)
{
    const QString path = DiagnosticText::encodable(
        record.getFilename().isEmpty() ? report.filename : record.getFilename());
    QJsonObject physical{
        {QStringLiteral("artifactLocation"),
         QJsonObject{
             {QStringLiteral("uri"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())}}}};
    // A message of the program's own, or about another file, has no place in the document.
    if (record.getLine() > 0) {
        QJsonObject region{{QStringLiteral("startLine"), qint64(record.getLine())}};
        if (record.getCol() > 0)
            region.insert(QStringLiteral("startColumn"), qint64(record.getCol()));
        physical.insert(QStringLiteral("region"), region);
    }
    return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
}

} // namespace

QByteArray SarifReportWriter::write(const QVector<FileValidationReport>& reports,
                                    DiagnosticText::Wording wording)
{
    QJsonArray descriptors;
    const QJsonObject ruleIndexes = rules(descriptors);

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
