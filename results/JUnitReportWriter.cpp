#include "JUnitReportWriter.h"

#include "DiagnosticText.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QXmlStreamWriter>

namespace {

// Qt's writer escapes markup but passes on characters that XML 1.0 does not allow at all;
// oneLine() escapes the control characters, encodable() the rest.
QString xmlText(const QString& text)
{
    return DiagnosticText::encodable(DiagnosticText::oneLine(text));
}

QString diagnosticLines(const FileValidationReport& report, DiagnosticText::Wording wording)
{
    QStringList lines;
    for (const ValidatorError& record : report.errors)
        lines.append(DiagnosticText::encodable(DiagnosticText::located(record, wording)));
    const QVector<RuleFinding> findings = report.findings();
    for (const RuleFinding& finding : findings)
        lines.append(DiagnosticText::encodable(DiagnosticText::located(finding)));
    return lines.join(QLatin1Char('\n'));
}

// The check that decided the verdict: the first record that is more than a warning.
QString deciding(const FileValidationReport& report)
{
    for (const ValidatorError& record : report.errors) {
        if (record.getLevel() != ValidatorError::Warning)
            return record.getRule();
    }
    const QVector<RuleFinding> findings = report.findings();
    for (const RuleFinding& finding : findings) {
        if (finding.level != ValidatorError::Warning)
            return finding.kind;
    }
    return report.errors.isEmpty() ? QString() : report.errors.constFirst().getRule();
}

QString verdict(const FileValidationReport& report)
{
    QString text = QStringLiteral("Несоответствий схеме: %1").arg(report.errorCount);
    if (report.ruleViolationCount > 0)
        text += QStringLiteral("; нарушений бизнес-правил: %1").arg(report.ruleViolationCount);
    if (report.refViolationCount > 0)
        text += QStringLiteral("; неразрешённых ссылок: %1").arg(report.refViolationCount);
    return text;
}

QString seconds(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

QByteArray JUnitReportWriter::write(const Run& run)
{
    int failures = 0;
    int errors = 0;
    for (const FileValidationReport& report : run.reports) {
        if (!report.wasChecked())
            ++errors;
        else if (!report.passes())
            ++failures;
    }
    const QString tests = QString::number(run.reports.size());
    const QString time = seconds(run.seconds);

    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("testsuites"));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("zorvane"));
    writer.writeAttribute(QStringLiteral("tests"), tests);
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QString::number(errors));
    writer.writeAttribute(QStringLiteral("time"), time);

    writer.writeStartElement(QStringLiteral("testsuite"));
    writer.writeAttribute(QStringLiteral("name"), xmlText(QDir::toNativeSeparators(run.folder)));
    writer.writeAttribute(QStringLiteral("tests"), tests);
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QString::number(errors));
    writer.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("time"), time);
    writer.writeAttribute(QStringLiteral("timestamp"),
                          run.started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    writer.writeAttribute(QStringLiteral("hostname"), xmlText(QSysInfo::machineHostName()));

    const QDir folder(run.folder);
    for (int i = 0; i < run.reports.size(); ++i) {
        const FileValidationReport& report = run.reports.at(i);
        writer.writeStartElement(QStringLiteral("testcase"));
        writer.writeAttribute(QStringLiteral("name"),
                              xmlText(folder.relativeFilePath(report.filename)));
        writer.writeAttribute(QStringLiteral("classname"),
                              xmlText(QFileInfo(report.schema).fileName()));
        if (!report.wasChecked() || !report.passes()) {
            const bool checked = report.wasChecked();
            writer.writeStartElement(checked ? QStringLiteral("failure") : QStringLiteral("error"));
            writer.writeAttribute(QStringLiteral("message"),
                                  checked ? verdict(report) : xmlText(run.summaries.value(i)));
            const QString rule = deciding(report);
            if (!rule.isEmpty())
                writer.writeAttribute(QStringLiteral("type"), rule);
            writer.writeCharacters(diagnosticLines(report, run.wording));
            writer.writeEndElement();
        } else if (!report.errors.isEmpty() || !report.ruleFindings.isEmpty() ||
                   !report.refFindings.isEmpty()) {
            // A conforming document's warnings stay where a reader of the run can see them.
            writer.writeTextElement(QStringLiteral("system-out"),
                                    diagnosticLines(report, run.wording));
        }
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return xml;
}
