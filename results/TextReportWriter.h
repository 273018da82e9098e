#pragma once

#include "ReportConsumer.h"

// The form editors and people read: "path:line:col: level: text" a finding, the verdict on each
// document, the run's own findings and the totals.
class TextReportWriter : public ReportConsumer
{
public:
    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

private:
    Run m_run;
    Sink m_sink;
    int m_documents = 0;
    int m_conforming = 0;
    int m_notCheckable = 0;
};
