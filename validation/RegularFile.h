#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opening files that outside input names without ever blocking on them. A named pipe, a
// device or a socket reached through a document's path, a DTD or a schema reference is refused
// instead of read: opening a pipe waits for a writer that may never come, and a device may
// never end.
class RegularFile
{
public:
    // A descriptor open for reading, or -1 with errno set; errno is EINVAL when the path names
    // something other than a regular file.
    static int openForReading(const QByteArray& localPath);
    // Opens file (read-only, with the extra flags given) on path when it is a regular file.
    static bool open(QFile& file, const QString& path,
                     QIODevice::OpenMode extraFlags = QIODevice::NotOpen);
    // What path names when it is not a regular file ("папка", "именованный канал",
    // "устройство", "сокет"); empty for a regular file and for a path that names nothing.
    static QString kindOf(const QString& path);
    // The same of a file of that mode, as stat gives it.
    static QString kindOfMode(unsigned mode);
};
