#pragma once

#include <QString>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// A new workbook, one sheet and the others asked for, and the saving of it. The workbook is first
// completed in a scratch folder and then put in place of the target (FileReplacement), so whatever
// was at the target before is replaced only by a whole workbook and is left as it was when the save
// fails.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // False when no workbook could be started (no scratch folder, no memory); errorString()
    // then tells why.
    bool isValid() const { return m_sheet != nullptr; }
    lxw_worksheet* sheet() const { return m_sheet; }
    // The format belongs to the workbook; null when the workbook is not valid.
    lxw_format* addFormat();
    // A further sheet after the first, named; null when the library refuses it.
    lxw_worksheet* addSheet(const QString& name);

    // Gives every column of the sheet the width as a workbook stores it (in digits of the
    // default font, the cell's padding included) and every row the height (in points). False
    // when the library refuses them.
    bool setCellSize(double columnWidth, double rowHeight);

    // Writes the workbook to path. The workbook is finished by this call whatever its result.
    // False, with the cause in errorString(), when it could not be written; whatever was at
    // path is then left as it was.
    bool save(const QString& path);
    // The cause of a failed start or save, a Russian clause without the final full stop.
    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString& cause);
    bool failInScratch();

    QTemporaryDir m_scratch;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_errorString;
};
