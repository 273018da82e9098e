#pragma once

#include "ReportConsumer.h"

#include <memory>

class QIODevice;
class QXmlStreamWriter;

// The results of a run as JUnit XML, the form CI servers show as test results: one test case a
// document, a failure for a document a check found fault with, an error for one a check could
// not judge, and the run's own findings in the suite's system-err. The suite's counts open it,
// so the cases wait in a scratch file until the last document is in, not in memory.
class JUnitReportWriter : public ReportConsumer
{
public:
    JUnitReportWriter();
    ~JUnitReportWriter() override;

    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

private:
    void writeCase(QXmlStreamWriter& writer, const FileValidationReport& report) const;

    Run m_run;
    Sink m_sink;
    // The cases written so far; a buffer when no scratch file can be had.
    std::unique_ptr<QIODevice> m_cases;
    std::unique_ptr<QXmlStreamWriter> m_caseWriter;
    int m_tests = 0;
    int m_failures = 0;
    int m_errors = 0;
    int m_skipped = 0;
};
