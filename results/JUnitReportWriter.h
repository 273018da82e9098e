#pragma once

#include "ReportConsumer.h"

class QXmlStreamWriter;

// The results of a run as JUnit XML, the form CI servers show as test results: one test case a
// document, a failure for a document a check found fault with, an error for one a check could
// not judge, and the run's own findings in the suite's system-err.
class JUnitReportWriter : public ReportConsumer
{
public:
    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

private:
    void writeCase(QXmlStreamWriter& writer, const FileValidationReport& report) const;

    Run m_run;
    Sink m_sink;
    // Shared with the caller's, not copied: the suite's counts come first, the cases after.
    QVector<FileValidationReport> m_reports;
};
