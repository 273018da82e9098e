#pragma once

#include <QString>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// A new workbook and the saving of it. Rows go to the sheets' files as they are written (the
// library's constant-memory mode), so a workbook of a hundred thousand documents is never held
// whole: each sheet takes its rows in order, a row once left is not written again. The workbook
// is first completed in a scratch folder and then put in place of the target (FileReplacement),
// so whatever was at the target before is replaced only by a whole workbook and is left as it
// was when the save fails.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // False when no workbook could be started (no scratch folder, no memory); errorString()
    // then tells why.
    bool isValid() const { return m_workbook != nullptr; }
    // The format belongs to the workbook; null when the workbook is not valid.
    lxw_format* addFormat();
    // A sheet after those added before, named; null when the library refuses it.
    lxw_worksheet* addSheet(const QString& name);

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
    QString m_errorString;
};
