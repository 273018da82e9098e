#pragma once

#include "DiagnosticText.h"
#include "validation/FileValidationReport.h"

#include <QByteArray>
#include <QVector>

// The results of a run as SARIF 2.1.0, the static-analysis format code hosts and CI servers
// annotate files with: one run, one result a diagnostic, each at its file, line and column.
class SarifReportWriter
{
public:
    static QByteArray write(const QVector<FileValidationReport>& reports,
                            DiagnosticText::Wording wording = DiagnosticText::Wording::Russian);
};
