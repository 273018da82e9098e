#pragma once

#include "DiagnosticText.h"
#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

// A reader of a run's results that writes them in one form: text, JSON, JUnit, SARIF. Every
// form reads the same reports and the same verdicts; it is told the run, then each document in
// the order of the run, then what the run found about itself.
class ReportConsumer
{
public:
    struct Run
    {
        // The kinds of check the run made, in the order of the reports' findings.
        QVector<CheckKind> kinds;
        // The deepest folder holding every document: names are relative to it.
        QString folder;
        QDateTime started;
        DiagnosticText::Wording wording = DiagnosticText::Wording::Russian;
        // "K/N" when the run checks one of N parts of the documents, so that the parts' outputs
        // merge without clashing names; empty for a whole run.
        QString shard;
    };
    // Takes the output a piece at a time, so that a run of hundreds of thousands of findings is
    // never held twice.
    using Sink = std::function<void(const QByteArray&)>;

    virtual ~ReportConsumer() = default;

    virtual void begin(const Run& run, const Sink& sink) = 0;
    virtual void document(const FileValidationReport& report) = 0;
    // seconds: how long the run took.
    virtual void finish(const QVector<Finding>& runFindings, double seconds) = 0;
};
