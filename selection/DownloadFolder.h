#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder that downloads go into, held by this instance of the program while the
// object lives and removed with it. It is named as QTemporaryDir names the program's
// folders, "<application name>-XXXXXX" in the system's temporary folder, and holds a lock file
// that the instance keeps locked with flock(). The kernel drops the lock when the process ends
// however it ends, so a folder whose lock can be taken was left behind by an instance that
// never got to remove it (killed, crashed, power lost); removeAbandoned() clears those away.
class DownloadFolder
{
public:
    DownloadFolder();
    ~DownloadFolder();
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    // False when the folder could not be made.
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // The lock file in every such folder; a hidden name, so that no listing shows it.
    static const QString lockFileName;

    // Removes this program's folders in the temporary folder that no running instance holds,
    // and returns how many. Only folders of this user, with a lock file in them, are looked
    // at: one without a lock file may be in the middle of being made.
    static int removeAbandoned();

private:
    QTemporaryDir m_dir;
    int m_lockFd = -1;
};
