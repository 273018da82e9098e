/*
 * Streams one SARIF log through the sink in three stages: begin opens the log and its results
 * array, document adds one result per finding, and finish closes the array and writes the
 * invocations and the tool. Rule descriptors grow during the run. begin registers every rule the
 * kinds describe, and ruleIndex adds any rule a finding names that is not yet known. This is why
 * the rules array is written only in finish, after every index it holds has been handed out.
 * m_ruleIndexes maps each id to its place in m_descriptors, and m_firstResult decides whether a
 * result needs a leading comma.
 */
#include "SarifReportWriter.h"

#include "DiagnosticText.h"
#include "ZorvaneVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// Only Warning becomes "warning"; every other level is written as "error".
QString sarifLevel(Finding::Level level)
{
    return level == Finding::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

QJsonObject location(const QString& file, uint64_t line, uint64_t column)
{
    // The path is made encodable, then turned into a percent-encoded file URI; toEncoded yields
    // ASCII, so fromLatin1 loses nothing.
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

QJsonObject descriptor(const QString& id, const QString& text, const QString& check)
{
    // The owning check goes into properties, so each rule can be traced to the check it belongs
    // to.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("shortDescription"), QJsonObject{{QStringLiteral("text"), text}}},
        {QStringLiteral("properties"), QJsonObject{{QStringLiteral("check"), check}}}};
}

} // namespace

void SarifReportWriter::begin(const Run& run, const Sink& sink)
{
    m_run = run;
    m_sink = sink;
    // Rules are registered in kind order, so the first kind's rules get the lowest indexes. If two
    // kinds share a rule id, it is appended twice and the hash keeps the later index.
    for (const CheckKind& kind : run.kinds) {
        for (const DiagnosticRule::Description& rule : kind.rules) {
            m_ruleIndexes.insert(QLatin1String(rule.id), m_descriptors.size());
            m_descriptors.append(
                descriptor(QLatin1String(rule.id), QString::fromUtf8(rule.text), kind.id));
        }
    }
    QByteArray opening =
        QByteArrayLiteral("{\n\"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/"
                          "errata01/os/schemas/sarif-schema-2.1.0.json\",\n"
                          "\"version\": \"2.1.0\",\n"
                          "\"runs\": [{\n"
                          // Columns are the parser's: UTF-16 code units.
                          "\"columnKind\": \"utf16CodeUnits\",\n");
    // Each part of a split run is a run of its own to whoever merges the logs.
    if (!run.shard.isEmpty()) {
        // The shard's slash is replaced so it reads as one segment: "2/4" puts "part-2-4/" after
        // the fixed prefix.
        opening += "\"automationDetails\": " +
                   QJsonDocument(QJsonObject{{QStringLiteral("id"),
                                              QStringLiteral("zorvane/part-%1/")
                                                  .arg(QString(run.shard).replace(
                                                      QLatin1Char('/'), QLatin1Char('-')))}})
                       .toJson(QJsonDocument::Compact) +
                   ",\n";
    }
    // The results array is left open here; the leading "\n]" that finish writes closes it.
    m_sink(opening + "\"results\": [");
}

const CheckKind* SarifReportWriter::kindOf(const QString& check) const
{
    // Returns a pointer into m_run.kinds, valid while m_run stays unchanged; an unknown check
    // gives nullptr.
    for (const CheckKind& kind : m_run.kinds) {
        if (kind.id == check)
            return &kind;
    }
    return nullptr;
}

int SarifReportWriter::ruleIndex(const Finding& finding)
{
    // Descriptors are keyed by rule id alone, so one id under two checks shares one descriptor.
    const auto known = m_ruleIndexes.constFind(finding.getRule());
    if (known != m_ruleIndexes.cend())
        return *known;
    // A rule first met here: a parser's message by its name, a business rule of the project.
    const CheckKind* kind = kindOf(finding.getCheck());
    // The kind's describe callback is tried first. With no kind, no callback or an empty answer,
    // the finding's own trimmed message is used instead.
    QString text = kind && kind->describe ? kind->describe(finding.getRule()) : QString();
    if (text.isEmpty())
        text = finding.getOriginalMsg().trimmed();
    // The new index is the array's size before the append, which keeps the hash and the array in
    // step.
    const int index = m_descriptors.size();
    m_ruleIndexes.insert(finding.getRule(), index);
    m_descriptors.append(
        descriptor(finding.getRule(), DiagnosticText::encodable(text), finding.getCheck()));
    return index;
}

QJsonObject SarifReportWriter::result(const FileValidationReport* report, const Finding& finding)
{
    QJsonObject result{
        {QStringLiteral("level"), sarifLevel(finding.getLevel())},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("text"),
                      DiagnosticText::encodable(DiagnosticText::message(finding, m_run.wording))}}},
        {QStringLiteral("properties"), QJsonObject{{QStringLiteral("check"), finding.getCheck()}}}};
    // report is null only for the run's own findings in finish. They get no primary location and
    // cite their rule by a descriptor reference rather than by ruleId and ruleIndex.
    if (report) {
        // The finding's own file is used when it names one; otherwise the report's file.
        const QString& file =
            finding.getFilename().isEmpty() ? report->filename : finding.getFilename();
        result.insert(QStringLiteral("locations"),
                      QJsonArray{location(file, finding.getLine(), finding.getCol())});
        if (!finding.getRule().isEmpty()) {
            result.insert(QStringLiteral("ruleId"), finding.getRule());
            result.insert(QStringLiteral("ruleIndex"), ruleIndex(finding));
        }
    } else if (!finding.getRule().isEmpty()) {
        result.insert(QStringLiteral("descriptor"),
                      QJsonObject{{QStringLiteral("id"), finding.getRule()}});
    }
    const Finding::Related related = finding.getRelated();
    // For a document's result the related place is a related location; for a run finding it is the
    // only location. Its column is always left out.
    if (!related.file.isEmpty()) {
        result.insert(report ? QStringLiteral("relatedLocations") : QStringLiteral("locations"),
                      QJsonArray{location(related.file, related.line, 0)});
    }
    return result;
}

void SarifReportWriter::document(const FileValidationReport& report)
{
    for (const Finding& finding : report.findings) {
        // Each result is its own sink call, starting on a new line, with a comma before all but
        // the first result of the whole run. A document with no findings writes nothing.
        QByteArray piece = m_firstResult ? QByteArrayLiteral("\n") : QByteArrayLiteral(",\n");
        piece += QJsonDocument(result(&report, finding)).toJson(QJsonDocument::Compact);
        m_sink(piece);
        m_firstResult = false;
    }
}

void SarifReportWriter::finish(const QVector<Finding>& runFindings, double /*seconds*/)
{
    // Results built with a null report never call ruleIndex, so m_descriptors is already complete
    // when the driver is built.
    QJsonArray notifications;
    for (const Finding& finding : runFindings)
        notifications.append(result(nullptr, finding));
    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("Zorvane")},
                             {QStringLiteral("version"), QStringLiteral(ZORVANE_VERSION)},
                             {QStringLiteral("rules"), m_descriptors}};
    // executionSuccessful is written as true whatever the run's findings say.
    const QJsonArray invocations{
        QJsonObject{{QStringLiteral("executionSuccessful"), true},
                    {QStringLiteral("toolExecutionNotifications"), notifications}}};
    // Closes the results array opened in begin, puts invocations and tool after it in the run
    // object, then closes the run, the runs array and the log.
    m_sink(QByteArrayLiteral("\n],\n\"invocations\": ") +
           QJsonDocument(invocations).toJson(QJsonDocument::Compact) +
           QByteArrayLiteral(",\n\"tool\": ") +
           QJsonDocument(QJsonObject{{QStringLiteral("driver"), driver}})
               .toJson(QJsonDocument::Compact) +
           QByteArrayLiteral("\n}]\n}\n"));
}
