#include "DownloadFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The template QTemporaryDir uses when given none, spelled out so that the folders can be
// found again.
QString folderTemplate()
{
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral("-XXXXXX");
}

// Opens and locks path without waiting; -1 when anybody else holds it or it cannot be opened.
int takeLock(const QString& path, int openFlags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), openFlags | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

const QString DownloadFolder::lockFileName = QStringLiteral(".zorvane.lock");

DownloadFolder::DownloadFolder()
    : m_dir(folderTemplate())
{
    if (!m_dir.isValid())
        return;
    // Locked under another name and only then given its own: a starting instance that finds
    // the lock file never finds it unlocked while this one lives. Without a lock the folder
    // still serves; it is only never cleared away by anybody else.
    const QString fresh = m_dir.filePath(lockFileName + QStringLiteral(".new"));
    m_lockFd = takeLock(fresh, O_RDWR | O_CREAT | O_EXCL);
    if (m_lockFd >= 0 && !QFile::rename(fresh, m_dir.filePath(lockFileName))) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (m_lockFd < 0)
        QFile::remove(fresh);
}

DownloadFolder::~DownloadFolder()
{
    // Removed while still locked, so that no starting instance removes it at the same time.
    m_dir.remove();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

int DownloadFolder::removeAbandoned()
{
    const QRegularExpression ours(
        QStringLiteral("^%1-[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QCoreApplication::applicationName())));
    const QFileInfoList entries =
        QDir(QDir::tempPath())
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QFileInfo& entry : entries) {
        // Never through a link, and never anybody else's folder.
        if (!ours.match(entry.fileName()).hasMatch() || entry.isSymLink() ||
            entry.ownerId() != ::getuid())
            continue;
        const int fd = takeLock(entry.absoluteFilePath() + QLatin1Char('/') + lockFileName,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}
