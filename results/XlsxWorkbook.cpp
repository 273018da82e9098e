#include "XlsxWorkbook.h"

#include "FileReplacement.h"
#include "SystemErrorText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <memory>

#include <unzip.h>
#include <zip.h>

namespace {

const QString& rawArchiveName()
{
    static const QString name = QStringLiteral("/raw.xlsx");
    return name;
}

const QString& finishedArchiveName()
{
    static const QString name = QStringLiteral("/finished.xlsx");
    return name;
}

constexpr char sheetEntry[] = "xl/worksheets/sheet1.xml";
constexpr qint64 copyChunk = 1 << 20;

struct UnzipCloser
{
    void operator()(void* file) const { unzClose(file); }
};
struct ZipCloser
{
    void operator()(void* file) const { zipClose(file, nullptr); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;
using ZipHandle = std::unique_ptr<void, ZipCloser>;

zip_fileinfo entryInfo(const unz_file_info64& info)
{
    zip_fileinfo result{};
    result.tmz_date.tm_sec = info.tmu_date.tm_sec;
    result.tmz_date.tm_min = info.tmu_date.tm_min;
    result.tmz_date.tm_hour = info.tmu_date.tm_hour;
    result.tmz_date.tm_mday = info.tmu_date.tm_mday;
    result.tmz_date.tm_mon = info.tmu_date.tm_mon;
    result.tmz_date.tm_year = info.tmu_date.tm_year;
    result.dosDate = info.dosDate;
    result.internal_fa = info.internal_fa;
    result.external_fa = info.external_fa;
    return result;
}

bool needsZip64(const unz_file_info64& info)
{
    return info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu;
}

// Copies the current entry as it is stored, without inflating and deflating it again.
bool copyEntryRaw(unzFile in, zipFile out, const char* name, const unz_file_info64& info)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK)
        return false;
    const zip_fileinfo outInfo = entryInfo(info);
    bool ok = zipOpenNewFileInZip2_64(out, name, &outInfo, nullptr, 0, nullptr, 0, nullptr, method,
                                      level, 1, needsZip64(info)) == ZIP_OK;
    QByteArray buffer(copyChunk, Qt::Uninitialized);
    while (ok) {
        const int read = unzReadCurrentFile(in, buffer.data(), unsigned(buffer.size()));
        if (read < 0)
            ok = false;
        if (read <= 0)
            break;
        ok = zipWriteInFileInZip(out, buffer.constData(), unsigned(read)) == ZIP_OK;
    }
    if (ok)
        ok = zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK;
    return unzCloseCurrentFile(in) == UNZ_OK && ok;
}

// The writing library cannot set the sheet's default column width, and it gives a default row
// height to every row as a height of its own. So the sheet's format properties are written here.
bool copySheetWithFormat(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
                         const QByteArray& format)
{
    if (needsZip64(info) || unzOpenCurrentFile(in) != UNZ_OK)
        return false;
    QByteArray xml(qsizetype(info.uncompressed_size), Qt::Uninitialized);
    const int read = xml.isEmpty() ? 0 : unzReadCurrentFile(in, xml.data(), unsigned(xml.size()));
    if (unzCloseCurrentFile(in) != UNZ_OK || read != xml.size())
        return false;

    const int begin = xml.indexOf("<sheetFormatPr ");
    const int end = begin < 0 ? -1 : xml.indexOf("/>", begin);
    if (end < 0)
        return false;
    xml.replace(begin, end + 2 - begin, format);

    const zip_fileinfo outInfo = entryInfo(info);
    if (zipOpenNewFileInZip(out, name, &outInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(out, xml.constData(), unsigned(xml.size())) == ZIP_OK;
    return zipCloseFileInZip(out) == ZIP_OK && written;
}

} // namespace

XlsxWorkbook::XlsxWorkbook()
{
    errno = 0;
    if (!m_scratch.isValid()) {
        failInScratch();
        return;
    }
    const QByteArray rawPath = QFile::encodeName(m_scratch.path() + rawArchiveName());
    m_workbook = workbook_new(rawPath.constData());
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

QByteArray XlsxWorkbook::sheetFormat() const
{
    QByteArray format = "<sheetFormatPr";
    if (m_defaultColumnWidth > 0)
        format += " defaultColWidth=\"" + QByteArray::number(m_defaultColumnWidth) + '"';
    // The attribute is required; 15 points fit the default font. Rows stay free to grow with
    // their wrapped text.
    const double rowHeight = m_defaultRowHeight > 0 ? m_defaultRowHeight : 15;
    return format + " defaultRowHeight=\"" + QByteArray::number(rowHeight) + "\"/>";
}

bool XlsxWorkbook::fail(const QString& cause)
{
    m_errorString = cause;
    return false;
}

// The library and the archive code report failures without their cause; the system's error
// number, where one was set, tells it.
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

    const QString raw = m_scratch.path() + rawArchiveName();
    const QString finished = m_scratch.path() + finishedArchiveName();
    errno = 0;
    if (!finishArchive(raw, finished))
        return failInScratch();
    QFile::remove(raw);
    FileReplacement replacement;
    if (!replacement.copy(finished, path))
        return fail(replacement.errorString());
    return true;
}

bool XlsxWorkbook::finishArchive(const QString& source, const QString& target) const
{
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    const UnzipHandle in(unzOpen64(sourcePath.constData()));
    if (!in)
        return false;
    ZipHandle out(zipOpen64(targetPath.constData(), APPEND_STATUS_CREATE));
    if (!out)
        return false;

    const QByteArray format = sheetFormat();
    bool sheetSeen = false;
    int step = unzGoToFirstFile(in.get());
    while (step == UNZ_OK) {
        unz_file_info64 info{};
        char name[256] = {};
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof(name) - 1, nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            return false;
        const bool isSheet = qstrcmp(name, sheetEntry) == 0;
        const bool copied = isSheet ? copySheetWithFormat(in.get(), out.get(), name, info, format)
                                    : copyEntryRaw(in.get(), out.get(), name, info);
        if (!copied)
            return false;
        sheetSeen = sheetSeen || isSheet;
        step = unzGoToNextFile(in.get());
    }
    if (step != UNZ_END_OF_LIST_OF_FILE || !sheetSeen)
        return false;
    return zipClose(out.release(), nullptr) == ZIP_OK;
}
