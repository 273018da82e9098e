/*
 * Puts a file at a target by way of a scratch file beside it. refusal vets the target before
 * anything is written, and replace creates the scratch file with mkostemp. A fill callback then
 * writes into it: copy streams a prepared file in chunks, and write sends a byte array. replace
 * then sets the mode, syncs, closes and renames the scratch file over the resolved target. Causes
 * are kept in m_errorString through fail and failWithErrno, which turn common errno values into
 * messages naming the folder.
 */
#include "FileReplacement.h"

#include "SystemErrorText.h"
#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copying moves 1 MiB (1 << 20 bytes) at a time, so a large prepared file is never held whole in
// memory.
constexpr qint64 copyChunk = 1 << 20;

// The file a path leads to; a symbolic link is followed so that the link itself survives.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    // exists() follows the link, so only a link that leads somewhere is resolved; a dangling link
    // keeps its own path, and refusal then reports it.
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

// A new file takes the permissions a file created in the usual way would have.
mode_t creationMode()
{
    // Reading the Umask line leaves the process mask as it is, whereas umask() can only read the
    // mask by setting it.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            // The value is octal: "Umask: 0022" gives 0666 & ~0022 = 0644.
            if (line.startsWith("Umask:"))
                return 0666 & ~mode_t(std::strtoul(line.mid(6).trimmed().constData(), nullptr, 8));
        }
    }
    // Without a readable Umask line, the mode is what a umask of 022 would give.
    return 0644;
}

// write may take fewer bytes than asked, so the loop goes on until all are written. EINTR retries,
// and any other error returns false with errno left for the caller.
bool writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

QString FileReplacement::refusal(const QString& target)
{
    const QString path = resolvedTarget(target);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 — это папка, а не файл").arg(path);
    const QString kind = RegularFile::kindOf(path);
    if (!kind.isEmpty())
        return QStringLiteral("%1 — это не обычный файл, а %2; он не заменяется").arg(path, kind);
    // resolvedTarget has already followed every link that leads somewhere, so a path still a link
    // here is dangling.
    if (info.isSymLink())
        return QStringLiteral("символическая ссылка %1 никуда не ведёт").arg(path);
    const QFileInfo folder(info.absolutePath());
    // A target that does not exist yet is not refused; only its folder must exist.
    if (!folder.isDir())
        return QStringLiteral("папка %1 не существует").arg(folder.filePath());
    return QString();
}

bool FileReplacement::fail(const QString& cause)
{
    m_errorString = cause;
    return false;
}

// Permission, read-only and missing-folder errors name the folder; any other errno gets the
// system's description.
bool FileReplacement::failWithErrno(int errorNumber, const QString& folder)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return fail(QStringLiteral("нет прав на запись в папку %1").arg(folder));
    case EROFS:
        return fail(QStringLiteral("папка %1 на диске, доступном только для чтения").arg(folder));
    case ENOENT:
    case ENOTDIR:
        return fail(QStringLiteral("папка %1 не существует").arg(folder));
    default:
        return fail(SystemErrorText::describe(errorNumber));
    }
}

bool FileReplacement::writeAll(int fd, const QString& source, const QString& folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("не удалось прочитать подготовленный файл %1").arg(source));
    QByteArray buffer(copyChunk, Qt::Uninitialized);
    for (;;) {
        // Reading until read returns 0 copies the whole file. Read errors blame the prepared file,
        // and write errors blame the target folder.
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return fail(QStringLiteral("не удалось прочитать подготовленный файл %1").arg(source));
        if (read == 0)
            return true;
        if (!writeFully(fd, buffer.constData(), read))
            return failWithErrno(errno, folder);
    }
}

bool FileReplacement::copy(const QString& source, const QString& target)
{
    return replace(target, [this, &source](int fd, const QString& folder) {
        return writeAll(fd, source, folder);
    });
}

bool FileReplacement::write(const QByteArray& bytes, const QString& target)
{
    return replace(target, [this, &bytes](int fd, const QString& folder) {
        // failWithErrno runs only when writeFully failed, so errno still holds that write's error.
        return writeFully(fd, bytes.constData(), bytes.size()) || failWithErrno(errno, folder);
    });
}

bool FileReplacement::replace(const QString& target,
                              const std::function<bool(int, const QString&)>& fill)
{
    m_errorString.clear();
    const QString refused = refusal(target);
    if (!refused.isEmpty())
        return fail(refused);

    const QString path = resolvedTarget(target);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // A name of its own rather than one made from the target's: any name the file system
    // allows for the target must leave room for the new file beside it.
    QByteArray scratch = QFile::encodeName(folder + QStringLiteral("/.zvXXXXXX"));
    // mkostemp replaces the six X's and creates the file exclusively. O_CLOEXEC keeps the
    // descriptor from child processes.
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(errno, folder);

    struct stat existing = {};
    const QByteArray targetPath = QFile::encodeName(path);
    // An existing target's permission bits, setuid and sticky included, carry over; stat follows
    // links, though path is already resolved.
    const mode_t mode =
        ::stat(targetPath.constData(), &existing) == 0 ? existing.st_mode & 07777 : creationMode();
    bool ok = fill(fd, folder);
    // mkostemp creates the file readable only by its owner, so the mode is set explicitly.
    if (ok && ::fchmod(fd, mode) != 0)
        ok = failWithErrno(errno, folder);
    // A full disk or a failing network folder may show only here, when the data reach the disk.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL)
        ok = failWithErrno(errno, folder);
    // The descriptor is closed even after a failure, but a close error counts only when nothing
    // failed before, so the first cause is kept.
    if (::close(fd) != 0 && ok)
        ok = failWithErrno(errno, folder);
    // The scratch file is in the target's folder, so the rename stays on one file system and swaps
    // the name in one step.
    if (ok && ::rename(scratch.constData(), targetPath.constData()) != 0)
        ok = failWithErrno(errno, folder);
    // On any failure the scratch file is removed and the target is left untouched.
    if (!ok)
        ::unlink(scratch.constData());
    return ok;
}
