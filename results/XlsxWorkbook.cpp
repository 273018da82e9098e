/*
 * Builds an xlsx workbook with libxlsxwriter inside a QTemporaryDir and copies the finished
 * archive over the target on save. The constructor opens the workbook in constant-memory mode with
 * its row files in the scratch folder. addFormat and addSheet hand out library objects only while
 * the workbook is open. save closes the workbook, which writes the archive, then puts it at the
 * target through FileReplacement. errno is zeroed before the library calls so that a failure
 * reports only a number set by them.
 */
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
    // The rows wait in files of the scratch folder, not in the system's temporary folder,
    // which may be small or elsewhere.
    QByteArray rowFolder = QFile::encodeName(m_scratch.path());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = rowFolder.data();
    m_workbook = workbook_new_opt(archivePath.constData(), &options);
    if (!m_workbook)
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
    if (!m_workbook)
        return false;
    errno = 0;
    const lxw_error closed = workbook_close(m_workbook);
    // Cleared at once, whatever workbook_close returned, so that neither the destructor nor a
    // second save touches the closed handle.
    m_workbook = nullptr;
    if (closed != LXW_NO_ERROR)
        return failInScratch();

    FileReplacement replacement;
    // The scratch folder and its row files are removed with m_scratch when the object is
    // destroyed, since QTemporaryDir removes its folder by default.
    if (!replacement.copy(m_scratch.path() + archiveName(), path))
        return fail(replacement.errorString());
    return true;
}
