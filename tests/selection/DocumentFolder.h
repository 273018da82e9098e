#pragma once

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

// A temporary folder of documents for runs of the program, removed with all it holds, names
// that are not UTF-8 included: Qt can neither write nor list such a name, so it cannot remove it.
class DocumentFolder
{
public:
    ~DocumentFolder()
    {
        for (const QByteArray& name : m_rawNames)
            ::unlink(name.constData());
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes the file, and the folders it lies in; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Puts an empty file named "bad\xff.xml" into the folder.
    bool writeUndecodable(const QString& folder)
    {
        QDir().mkpath(m_dir.filePath(folder));
        const QByteArray name = QFile::encodeName(m_dir.filePath(folder)) + "/bad\xff.xml";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        m_rawNames.append(name);
        return true;
    }

private:
    QTemporaryDir m_dir;
    QByteArrayList m_rawNames;
};
