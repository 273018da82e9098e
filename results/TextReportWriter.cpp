/*
 * Writes the run as plain text lines, each one a separate UTF-8 sink call. document writes each
 * document's verdict line and then one line per finding, keeping counts as it goes. finish writes
 * the run's own findings, then a totals line built from those counts and the run's kinds.
 */
#include "TextReportWriter.h"

#include "validation/Verdict.h"

using DiagnosticText::oneLine;

void TextReportWriter::begin(const Run& run, const Sink& sink)
{
    m_run = run;
    m_sink = sink;
}

// Line by line: one document may have hundreds of thousands of findings.
void TextReportWriter::document(const FileValidationReport& report)
{
    ++m_documents;
    if (report.conforms())
        ++m_conforming;
    else if (report.notCheckable())
        ++m_notCheckable;
    m_sink((oneLine(Verdict::sentence(report, m_run.kinds)) + QLatin1Char('\n')).toUtf8());
    // The file prefix is rebuilt only when a finding's file differs from the previous one's, so a
    // run of findings in one file reuses it. filename points into the report or the finding, both
    // of which outlive the loop.
    const QString* filename = nullptr;
    QByteArray prefix;
    for (const Finding& finding : report.findings) {
        const QString& named =
            finding.getFilename().isEmpty() ? report.filename : finding.getFilename();
        if (!filename || named != *filename) {
            filename = &named;
            prefix = (oneLine(named) + QLatin1Char(':')).toUtf8();
        }
        m_sink(prefix +
               (DiagnosticText::located(finding, m_run.wording) + QLatin1Char('\n')).toUtf8());
    }
}

void TextReportWriter::finish(const QVector<Finding>& runFindings, double /*seconds*/)
{
    for (const Finding& finding : runFindings) {
        const Finding::Related place = finding.getRelated();
        // A run finding with no related file is labelled with the program's name; otherwise it
        // reads as file:line, with no column.
        const QString where =
            place.file.isEmpty() ? QStringLiteral("zorvane")
                                 : QStringLiteral("%1:%2").arg(oneLine(place.file)).arg(place.line);
        m_sink(QStringLiteral("%1: %2: %3\n")
                   .arg(where, DiagnosticText::levelName(finding.getLevel()),
                        oneLine(DiagnosticText::text(finding, m_run.wording)))
                   .toUtf8());
    }
    // The totals always form the last line.
    m_sink((Verdict::totals(m_documents, m_conforming, m_run.kinds, m_notCheckable) +
            QLatin1Char('\n'))
               .toUtf8());
}
