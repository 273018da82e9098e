#pragma once

#include "DiagnosticText.h"
#include "validation/FileValidationReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVector>

// The results of a run as JUnit XML, the form CI servers show as test results: one test case a
// document, a failure for a document that does not conform, an error for one that could not be
// checked.
class JUnitReportWriter
{
public:
    struct Run
    {
        QVector<FileValidationReport> reports;
        // The run's line about each document, in the order of the reports.
        QStringList summaries;
        // Test cases are named by their documents' paths relative to this folder.
        QString folder;
        QDateTime started;
        double seconds = 0;
        DiagnosticText::Wording wording = DiagnosticText::Wording::Russian;
    };

    static QByteArray write(const Run& run);
};
