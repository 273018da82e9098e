#pragma once

#include "ReportConsumer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

// The results of a run as SARIF 2.1.0, the static-analysis format code hosts and CI servers
// annotate files with: one run, one result a finding, each at its file, line and column, with
// the rule's own id and the check in its properties; the run's own findings are notifications
// of the tool's execution. Results are written as their documents come; the rules they cite
// are described after them, once all are known.
class SarifReportWriter : public ReportConsumer
{
public:
    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

private:
    QJsonObject result(const FileValidationReport* report, const Finding& finding);
    // The index of the finding's rule among the descriptors, which gains it when new.
    int ruleIndex(const Finding& finding);
    const CheckKind* kindOf(const QString& check) const;

    Run m_run;
    Sink m_sink;
    QJsonArray m_descriptors;
    QHash<QString, int> m_ruleIndexes;
    bool m_firstResult = true;
};
