/*
 * Writes the run as JSON Lines through the sink: begin keeps the run and sets one error tally per
 * check kind, document writes one line per document and adds to the counts, and finish writes the
 * totals line. A document's line is sent in pieces: the head object with its closing brace cut
 * off, then each finding, then the closing brackets. This way its findings are never built into
 * one JSON tree. findingObject shapes both a document's findings and the run's own findings in the
 * totals. begin must come first, since document indexes m_errors, which begin sizes.
 */
#include "JsonReportWriter.h"

#include "validation/Verdict.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// NotChecked and any value outside the switch both end at "not-checked", so every status gets a
// name.
QString statusName(FileValidationReport::Status status)
{
    switch (status) {
    case FileValidationReport::Status::Pass:
        return QStringLiteral("pass");
    case FileValidationReport::Status::Fail:
        return QStringLiteral("fail");
    case FileValidationReport::Status::NotChecked:
        break;
    }
    return QStringLiteral("not-checked");
}

// Role::None gives an empty string; findingObject calls this only when the related place names a
// file.
QString roleName(Finding::Role role)
{
    switch (role) {
    case Finding::Role::Declaration:
        return QStringLiteral("declaration");
    case Finding::Role::Rule:
        return QStringLiteral("rule");
    case Finding::Role::Target:
        return QStringLiteral("target");
    case Finding::Role::None:
        break;
    }
    return QString();
}

// Compact output has no newline of its own, so one is added to end the record.
QByteArray line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QJsonObject JsonReportWriter::findingObject(const Finding& finding, DiagnosticText::Wording wording)
{
    // related holds zero or one entry, so a consumer always finds an array, empty when the related
    // place names no file.
    QJsonArray related;
    const Finding::Related place = finding.getRelated();
    if (!place.file.isEmpty()) {
        related.append(QJsonObject{
            {"file", place.file}, {"line", qint64(place.line)}, {"role", roleName(place.role)}});
    }
    // Line and column are cast to qint64, a type QJsonValue takes directly; message follows the
    // run's wording, while messageOriginal keeps the source text, trimmed.
    return QJsonObject{{"check", finding.getCheck()},
                       {"rule", finding.getRule()},
                       {"level", DiagnosticText::levelName(finding.getLevel())},
                       {"line", qint64(finding.getLine())},
                       {"column", qint64(finding.getCol())},
                       {"message", DiagnosticText::message(finding, wording)},
                       {"messageOriginal", finding.getOriginalMsg().trimmed()},
                       {"related", related}};
}

void JsonReportWriter::begin(const Run& run, const Sink& sink)
{
    m_run = run;
    m_sink = sink;
    // One counter per kind, in the run's order, all starting at 0; document finds a counter by
    // matching the check id to the kind's id.
    m_errors = QVector<int>(run.kinds.size(), 0);
}

void JsonReportWriter::document(const FileValidationReport& report)
{
    ++m_documents;
    const bool conforms = report.conforms();
    // Each document counts as conforming, as not checkable, or as neither. finish derives the
    // non-conforming count from these: 10 documents, 6 conforming and 1 not checkable give 3.
    if (conforms)
        ++m_conforming;
    else if (report.notCheckable())
        ++m_notCheckable;
    QJsonObject checks;
    for (const FileValidationReport::CheckRun& run : report.checks) {
        QJsonObject check{{"status", statusName(report.status(run.check))},
                          {"errors", report.errorCount(run.check)}};
        if (!run.reason.isEmpty())
            check.insert("reason", run.reason);
        if (run.notApplicable)
            check.insert("notApplicable", true);
        if (!run.sources.isEmpty())
            check.insert("sources", QJsonArray::fromStringList(run.sources));
        checks.insert(run.check, check);
        // A check id matching no kind adds to no tally; an id held by two kinds would add to both.
        for (int i = 0; i < m_run.kinds.size(); ++i) {
            if (m_run.kinds.at(i).id == run.check)
                m_errors[i] += report.errorCount(run.check);
        }
    }
    QByteArray head = QJsonDocument(QJsonObject{{"path", report.filename},
                                                {"schema", report.schema},
                                                {"conforms", conforms},
                                                {"errors", report.errorCount()},
                                                {"structureError", report.xmlStructureError},
                                                {"summary", Verdict::sentence(report, m_run.kinds)},
                                                {"checks", checks}})
                          .toJson(QJsonDocument::Compact);
    // The findings follow the rest of the document's object one at a time: a document of
    // hundreds of thousands of them is never held as one tree.
    head.chop(1);
    // After the chop, the object is continued by hand with a findings key. Only the three kinds of
    // sink call together make one valid object, so none may be skipped.
    head += ",\"findings\":[";
    m_sink(head);
    bool first = true;
    for (const Finding& finding : report.findings) {
        QByteArray item =
            QJsonDocument(findingObject(finding, m_run.wording)).toJson(QJsonDocument::Compact);
        // Every item but the first gets a leading comma, so a document with no findings yields an
        // empty array.
        if (!first)
            item.prepend(',');
        first = false;
        m_sink(item);
    }
    // Closes the findings array and the object, and ends the line.
    m_sink(QByteArrayLiteral("]}\n"));
}

void JsonReportWriter::finish(const QVector<Finding>& runFindings, double /*seconds*/)
{
    QJsonObject errors;
    // A kind with no errors still shows 0, since begin seeded every tally.
    for (int i = 0; i < m_run.kinds.size(); ++i)
        errors.insert(m_run.kinds.at(i).id, m_errors.at(i));
    QJsonArray notes;
    for (const Finding& finding : runFindings)
        notes.append(findingObject(finding, m_run.wording));
    // The totals line comes last and nests the run's own findings under runFindings; seconds is
    // not used.
    m_sink(line(QJsonObject{
        {"totals", QJsonObject{{"documents", m_documents},
                               {"conforming", m_conforming},
                               {"nonConforming", m_documents - m_conforming - m_notCheckable},
                               {"notChecked", m_notCheckable},
                               {"errors", errors},
                               {"runFindings", notes}}}}));
}
