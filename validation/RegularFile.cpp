/*
 * Opens a path for reading only when it names a regular file. The path is opened non-blocking so a
 * pipe cannot stall, checked with fstat on that same descriptor, then switched back to blocking
 * reads. open() hands the descriptor to a QFile, and kindOf() names what a non-regular path is.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RegularFile::openForReading(const QByteArray& localPath)
{
    // Without O_NONBLOCK, opening a pipe waits until something writes to it.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISREG(status.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Reads then block as usual, since O_NONBLOCK was needed only for the open. errno is saved
    // before close() can change it.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool RegularFile::open(QFile& file, const QString& path, QIODevice::OpenMode extraFlags)
{
    const int fd = openForReading(QFile::encodeName(path));
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds. On failure it is
    // closed here.
    if (file.open(fd, QIODevice::ReadOnly | extraFlags, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

QString RegularFile::kindOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return kindOfMode(status.st_mode);
}

QString RegularFile::kindOfMode(unsigned mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(mode))
        return QStringLiteral("именованный канал");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет");
    // stat follows symbolic links, so what remains is a character or block device.
    return QStringLiteral("устройство");
}
