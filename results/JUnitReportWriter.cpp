/*
 * Writes a run as JUnit XML while the documents arrive. begin opens a scratch store, a temporary
 * file or an in-memory buffer when none can be opened. Each document appends one testcase to the
 * store and counts it as a test, a skip, a failure or an error. The totals are known only at
 * finish, so finish first sends the testsuites and testsuite header carrying them to the sink. It
 * then sends the stored cases in 64 KiB pieces, and finally the run's own findings and the closing
 * tags. Calls must go begin, document..., finish, because the case writer and store exist only
 * between begin and finish.
 */
#include "JUnitReportWriter.h"

#include "validation/Verdict.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

namespace {

// Qt's writer escapes markup but passes on characters that XML 1.0 does not allow at all: a
// name or message is kept on one line with its control characters escaped, a block of lines
// loses them.
QString escapedLine(const QString& text)
{
    // oneLine comes first, so line breaks are gone before the remaining characters are made
    // encodable.
    return DiagnosticText::encodable(DiagnosticText::oneLine(text));
}

QString findingLines(const FileValidationReport& report, DiagnosticText::Wording wording)
{
    QStringList lines;
    // One line per finding, each through xmlText, joined with newlines; this is the body of a
    // failure, an error or system-out.
    for (const Finding& finding : report.findings)
        lines.append(DiagnosticText::xmlText(DiagnosticText::located(finding, wording)));
    return lines.join(QLatin1Char('\n'));
}

// The rule that decided the verdict: that of the first finding that is more than a warning.
QString deciding(const FileValidationReport& report)
{
    // For warning W1, error E2, error E3 the rule is E2. When all are warnings it is W1, and it is
    // empty without findings.
    for (const Finding& finding : report.findings) {
        if (finding.getLevel() != Finding::Warning)
            return finding.getRule();
    }
    return report.findings.isEmpty() ? QString() : report.findings.constFirst().getRule();
}

QString seconds(double value)
{
    // Three decimals: 1.5 seconds gives "1.500".
    return QString::number(value, 'f', 3);
}

} // namespace

JUnitReportWriter::JUnitReportWriter() = default;
JUnitReportWriter::~JUnitReportWriter() = default;

void JUnitReportWriter::begin(const Run& run, const Sink& sink)
{
    m_run = run;
    m_sink = sink;
    auto scratch = std::make_unique<QTemporaryFile>();
    if (scratch->open())
        m_cases = std::move(scratch);
    else {
        // Without a temporary file, every case is kept in memory until finish.
        m_cases = std::make_unique<QBuffer>();
        m_cases->open(QIODevice::ReadWrite);
    }
    m_caseWriter = std::make_unique<QXmlStreamWriter>(m_cases.get());
    m_caseWriter->setAutoFormatting(true);
}

void JUnitReportWriter::document(const FileValidationReport& report)
{
    // Every document is a test. Not checkable counts as skipped, nonconforming but checked as a
    // failure, and nonconforming unchecked as an error; a conforming one adds nothing else.
    ++m_tests;
    if (report.notCheckable())
        ++m_skipped;
    else if (!report.conforms())
        ++(report.wasChecked() ? m_failures : m_errors);
    writeCase(*m_caseWriter, report);
}

void JUnitReportWriter::writeCase(QXmlStreamWriter& writer,
                                  const FileValidationReport& report) const
{
    writer.writeStartElement(QStringLiteral("testcase"));
    writer.writeAttribute(QStringLiteral("name"),
                          escapedLine(QDir(m_run.folder).relativeFilePath(report.filename)));
    writer.writeAttribute(QStringLiteral("classname"),
                          escapedLine(QFileInfo(report.schema).fileName()));
    if (report.notCheckable()) {
        writer.writeEmptyElement(QStringLiteral("skipped"));
        writer.writeAttribute(QStringLiteral("message"),
                              escapedLine(Verdict::sentence(report, m_run.kinds)));
    } else if (!report.conforms()) {
        const bool checked = report.wasChecked();
        writer.writeStartElement(checked ? QStringLiteral("failure") : QStringLiteral("error"));
        // A failure names the errors of each check, an error why the document was not judged.
        const QString message = checked ? QStringLiteral("Ошибок: %1 (%2)")
                                              .arg(report.errorCount())
                                              .arg(Verdict::countsPerCheck(report, m_run.kinds))
                                        : Verdict::sentence(report, m_run.kinds);
        writer.writeAttribute(QStringLiteral("message"), escapedLine(message));
        // The type attribute is left out when no finding names a rule.
        const QString rule = deciding(report);
        if (!rule.isEmpty())
            writer.writeAttribute(QStringLiteral("type"), escapedLine(rule));
        writer.writeCharacters(findingLines(report, m_run.wording));
        writer.writeEndElement();
    } else if (!report.findings.isEmpty()) {
        // A conforming document's warnings stay where a reader of the run can see them.
        writer.writeTextElement(QStringLiteral("system-out"), findingLines(report, m_run.wording));
    }
    writer.writeEndElement();
}

void JUnitReportWriter::finish(const QVector<Finding>& runFindings, double runSeconds)
{
    const QString tests = QString::number(m_tests);
    const QString time = seconds(runSeconds);

    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("testsuites"));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("zorvane"));
    writer.writeAttribute(QStringLiteral("tests"), tests);
    writer.writeAttribute(QStringLiteral("failures"), QString::number(m_failures));
    writer.writeAttribute(QStringLiteral("errors"), QString::number(m_errors));
    writer.writeAttribute(QStringLiteral("time"), time);

    writer.writeStartElement(QStringLiteral("testsuite"));
    // A sharded run names its part after the folder, e.g. "/data (часть 2)".
    QString suite = QDir::toNativeSeparators(m_run.folder);
    if (!m_run.shard.isEmpty())
        suite += QStringLiteral(" (часть %1)").arg(m_run.shard);
    writer.writeAttribute(QStringLiteral("name"), escapedLine(suite));
    writer.writeAttribute(QStringLiteral("tests"), tests);
    writer.writeAttribute(QStringLiteral("failures"), QString::number(m_failures));
    writer.writeAttribute(QStringLiteral("errors"), QString::number(m_errors));
    writer.writeAttribute(QStringLiteral("skipped"), QString::number(m_skipped));
    writer.writeAttribute(QStringLiteral("time"), time);
    writer.writeAttribute(QStringLiteral("timestamp"),
                          m_run.started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    writer.writeAttribute(QStringLiteral("hostname"), escapedLine(QSysInfo::machineHostName()));
    // Closes the start tag, so that the cases follow it.
    writer.writeCharacters(QString());
    // This holds the declaration and both open start tags, and the closing tags are written later
    // by hand.
    m_sink(xml);

    // The case writer is destroyed before the store is read back, so it writes nothing more into
    // it.
    m_caseWriter.reset();
    // Writing left the position at the end, so the store is rewound before it is copied to the
    // sink.
    m_cases->seek(0);
    while (!m_cases->atEnd())
        m_sink(m_cases->read(1 << 16));
    m_cases.reset();

    QByteArray tail;
    // A separate writer without a start document, so the tail gets no second XML declaration.
    QXmlStreamWriter tailWriter(&tail);
    tailWriter.setAutoFormatting(true);
    if (!runFindings.isEmpty()) {
        QStringList lines;
        for (const Finding& finding : runFindings) {
            lines.append(DiagnosticText::xmlText(
                QStringLiteral("%1: %2").arg(DiagnosticText::levelName(finding.getLevel()),
                                             DiagnosticText::text(finding, m_run.wording))));
        }
        tailWriter.writeTextElement(QStringLiteral("system-err"), lines.join(QLatin1Char('\n')));
    }
    // The testsuite and testsuites opened in the header are closed here as text, since the header
    // writer's output has already gone to the sink.
    m_sink(tail + QByteArrayLiteral("\n</testsuite>\n</testsuites>\n"));
}
