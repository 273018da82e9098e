#include "XlsxWorkbook.h"

#include "FileReplacement.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

const QString& archiveName()
{
    static const QString name = QStringLiteral("/report.xlsx");
    return name;
}

} // namespace

XlsxWorkbook::XlsxWorkbook()
{
    errno = 0;
    if (!m_scratch.isValid()) {
        failInScratch();
        return;
    }
    const QByteArray archivePath = QFile::encodeName(m_scratch.path() + archiveName());
    m_workbook = workbook_new(archivePath.constData());
    if (m_workbook)
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    if (!m_sheet)
        failInScratch();
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

lxw_format* XlsxWorkbook::addFormat()
{
    return m_workbook ? workbook_add_format(m_workbook) : nullptr;
}

lxw_worksheet* XlsxWorkbook::addSheet(const QString& name)
{
    return m_workbook ? workbook_add_worksheet(m_workbook, name.toUtf8().constData()) : nullptr;
}

bool XlsxWorkbook::setCellSize(double columnWidth, double rowHeight)
{
    // The library takes a width without the padding of 5 pixels (of the default font's 7-pixel
    // digit) and stores it with the padding added.
    constexpr double padding = 5.0 / 7;
    if (!m_sheet || worksheet_set_column(m_sheet, 0, LXW_COL_MAX - 1, columnWidth - padding,
                                         nullptr) != LXW_NO_ERROR)
        return false;
    // Rows past the last written one stay visible.
    worksheet_set_default_row(m_sheet, rowHeight, LXW_FALSE);
    return true;
}

bool XlsxWorkbook::fail(const QString& cause)
{
    m_errorString = cause;
    return false;
}

// The library reports failures without their cause; the system's error number, where one was
// set, tells it.
bool XlsxWorkbook::failInScratch()
{
    const int error = errno;
    QString cause = QStringLiteral("не удалось собрать отчёт во временной папке %1")
                        .arg(m_scratch.isValid() ? m_scratch.path() : QDir::tempPath());
    if (error != 0)
        cause += QStringLiteral(": ") + SystemErrorText::describe(error);
    return fail(cause);
}

bool XlsxWorkbook::save(const QString& path)
{
    if (!m_workbook || !m_sheet)
        return false;
    errno = 0;
    const lxw_error closed = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (closed != LXW_NO_ERROR)
        return failInScratch();

    FileReplacement replacement;
    if (!replacement.copy(m_scratch.path() + archiveName(), path))
        return fail(replacement.errorString());
    return true;
}
