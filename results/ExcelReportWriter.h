#pragma once

#include "ReportConsumer.h"
#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"
#include "validation/SchemaSource.h"

#include <QString>
#include <QVector>

#include <memory>

// Writes a run's reports as a workbook. The sheet «Отчёт» has a header block naming the date,
// the program, the documents' folder and the schema set, then one row per document in the order
// of the reports (the verdict and the errors over all checks, the findings, and a column for
// each check), then the totals. The sheet «Замечания» has one row per finding, for filtering and
// sorting, and «О проверке», when the run found something about itself, those findings.
//
// Rows are written as the documents come, so a run of any size is never held whole. The
// workbook is an archive, not a stream of text: it is made whole in a scratch folder and put at
// its path at finish, and the sink the run offers is not used.
class ExcelReportWriter : public ReportConsumer
{
public:
    // Excel keeps at most this many characters in a cell.
    static constexpr int maxCellLength = 32767;

    // path must end in ".xlsx" or ".xls" (pathRefusal).
    explicit ExcelReportWriter(QString path);
    ~ExcelReportWriter() override;

    // The schema set the header names: its folder, or for a downloaded set the address shown.
    void setSchemaSet(SchemaSource::DataSource source, const QString& folder,
                      const QString& networkAddress = QString());

    void begin(const Run& run, const Sink& sink) override;
    void document(const FileValidationReport& report) override;
    void finish(const QVector<Finding>& runFindings, double seconds) override;

    // After finish: whether the workbook is at its path. When it is not, errorString() says
    // why for the user, and a file that was at the path before is left as it was.
    bool written() const { return m_written; }
    QString errorString() const { return m_errorString; }

    // Writes the reports of a run that has ended, all at once; false as written() would be.
    bool write(const QVector<FileValidationReport>& reports, const QVector<CheckKind>& kinds,
               const QString& documentsDir, const QVector<Finding>& runFindings = {});

    // Why the workbook could not be written to path, found without writing anything (a name
    // without ".xlsx" or ".xls", a folder that does not exist, a target that is a folder or
    // not a regular file); empty when nothing speaks against it yet.
    static QString pathRefusal(const QString& path);

    // The path a report is written to when the user named it: a file name without any suffix
    // gets ".xlsx"; one with a suffix keeps it, to be judged by pathRefusal.
    static QString withDefaultSuffix(const QString& path);

    // The text as a cell can hold it: characters a workbook cannot store are replaced, and
    // text beyond the cell limit is cut, with a marker saying so.
    static QString cellText(const QString& text);

private:
    class Sheets;

    void fail(const QString& cause);

    const QString m_path;
    SchemaSource::DataSource m_schemaSource = SchemaSource::Local;
    QString m_schemaFolder;
    QString m_networkAddress;
    std::unique_ptr<Sheets> m_sheets;
    bool m_written = false;
    QString m_errorString;
};
