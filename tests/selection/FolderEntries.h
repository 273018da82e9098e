#pragma once

#include "DocumentFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Entries of every kind a folder of documents may hold beside its documents, and what becomes
// of each when the folder is listed for a check.
namespace FolderEntries {

inline QByteArray module()
{
    return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\">\n"
           "<title>Т</title>\n</dmodule>\n";
}

inline bool makeSocket(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    sockaddr_un address = {};
    if (size_t(local.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    qstrcpy(address.sun_path, local.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Puts the entry of the given kind into the folder's "docs"; false when it could not be made.
inline bool make(DocumentFolder& folder, const QString& kind, const QString& name)
{
    const QString path = folder.filePath(QStringLiteral("docs/") + name);
    if (kind == QLatin1String("document")) {
        folder.write(QStringLiteral("docs/") + name, module());
        return true;
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("link to a document")) {
        folder.write(QStringLiteral("elsewhere/target.xml"), module());
        return QFile::link(folder.filePath(QStringLiteral("elsewhere/target.xml")), path);
    }
    if (kind == QLatin1String("link to a folder"))
        return QDir().mkpath(folder.filePath(QStringLiteral("elsewhere"))) &&
               QFile::link(folder.filePath(QStringLiteral("elsewhere")), path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("socket"))
        return makeSocket(path);
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/null"), path);
    if (kind == QLatin1String("broken link"))
        return QFile::link(folder.filePath(QStringLiteral("nowhere.xml")), path);
    if (kind == QLatin1String("link loop"))
        return QFile::link(name, path);
    if (kind == QLatin1String("unreadable document")) {
        folder.write(QStringLiteral("docs/") + name, module());
        return QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    if (kind == QLatin1String("undecodable name"))
        return folder.writeUndecodable(QStringLiteral("docs"));
    return false;
}

// The table of a data-driven test: the kind of entry, its name as the program shows it, whether
// it is listed as a document, and whether the user is told it was left out.
inline void addRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("told");

    QTest::newRow("document in capitals") << "document"
                                          << "upper.XML" << true << false;
    QTest::newRow("hidden document") << "document"
                                     << ".hidden.xml" << false << false;
    QTest::newRow("other type") << "document"
                                << "notes.txt" << false << false;
    QTest::newRow("link to a document") << "link to a document"
                                        << "link.xml" << true << false;
    // The check itself reports a document it cannot open.
    QTest::newRow("unreadable document") << "unreadable document"
                                         << "locked.xml" << true << false;
    QTest::newRow("sub-folder") << "folder"
                                << "folder.xml" << false << true;
    QTest::newRow("link to a folder") << "link to a folder"
                                      << "dir-link.xml" << false << true;
    QTest::newRow("pipe") << "pipe"
                          << "pipe.xml" << false << true;
    QTest::newRow("socket") << "socket"
                            << "socket.xml" << false << true;
    QTest::newRow("link to a device") << "device"
                                      << "null.xml" << false << true;
    QTest::newRow("broken link") << "broken link"
                                 << "broken.xml" << false << true;
    QTest::newRow("link loop") << "link loop"
                               << "loop.xml" << false << true;
    QTest::newRow("name not in UTF-8") << "undecodable name"
                                       << "bad\\xff.xml" << false << true;
}

} // namespace FolderEntries
