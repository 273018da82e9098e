#pragma once

#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"
#include "validation/SchemaSource.h"

#include <QString>
#include <QVector>

// Writes the reports of a run as a workbook. Its first sheet has a header block naming the date,
// the program, the documents' folder and the schema set, then one row per document in the order
// of the reports: the verdict and the errors over all checks, the findings, and a column for each
// check. A second sheet has one row per finding, for filtering and sorting, and a third, when the
// run found something about itself, those findings.
class ExcelReportWriter
{
public:
    // Excel keeps at most this many characters in a cell.
    static constexpr int maxCellLength = 32767;

    // Writes the workbook to path, which must end in ".xlsx" or ".xls". Returns false, with a
    // message for the user in errorString(), when the path is refused or cannot be written; a
    // file that was at path before is then left as it was.
    // The address the report names for a downloaded schema set.
    void setNetworkSchemaAddress(const QString& address) { m_networkSchemaAddress = address; }

    bool write(const QString& path, const QVector<FileValidationReport>& reports,
               const QString& documentsDir, const QString& schemaDir,
               SchemaSource::DataSource schemaSource, const QVector<CheckKind>& kinds,
               const QVector<Finding>& runFindings = {});
    QString errorString() const { return m_errorString; }
    // Why the workbook could not be written to path, found without writing anything (a name
    // without ".xlsx" or ".xls", a folder that does not exist, a target that is a folder or
    // not a regular file); empty when nothing speaks against it yet.
    static QString pathRefusal(const QString& path);

    // The text as a cell can hold it: characters a workbook cannot store are replaced, and
    // text beyond the cell limit is cut, with a marker saying so.
    static QString cellText(const QString& text);

private:
    bool fail(const QString& message);

    QString m_errorString;
    QString m_networkSchemaAddress;
};
