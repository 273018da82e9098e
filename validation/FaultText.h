#pragma once

#include "DocumentFault.h"

#include <QString>

class FileValidationReport;

// The words for what kept a check from reading or judging a document, the same in every output:
// the message of the finding that stands for the fault, and the reason a check gives.
namespace FaultText {

// Empty for a fault that no finding stands for.
QString finding(const DocumentFault& fault);
QString reason(const DocumentFault& fault, const QString& filename);
// What the reader that looks for the schema name said of the report's document, as the user is
// told it; empty when it said nothing.
QString readerComplaint(const FileValidationReport& report);
// Words the report's faults as it reaches the outputs: the findings that stand for its fault
// and the reasons of the checks that could not judge it.
void word(FileValidationReport& report);

} // namespace FaultText
