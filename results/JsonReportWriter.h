#pragma once

#include "ReportConsumer.h"

#include <QJsonObject>

// JSON Lines for pipelines that gate on the results: one object a document with its verdict,
// each check's status and its findings, then one line of totals with the run's own findings.
class JsonReportWriter : public ReportConsumer
{
public:
    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

    // One finding as every line shows it.
    static QJsonObject findingObject(const Finding& finding, DiagnosticText::Wording wording);

private:
    Run m_run;
    Sink m_sink;
    int m_documents = 0;
    int m_conforming = 0;
    int m_notCheckable = 0;
    // Errors per kind of check, in the order of the run's kinds.
    QVector<int> m_errors;
};
