#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <Qt>

// The files of one type in one folder, as both the window and the batch mode take them: every
// entry whose name ends in a dot and the type (in any letter case when asked so), that is not
// hidden and that is a regular file, directly or through a symbolic link; sorted by name
// without regard to case. Every other entry with such a name is kept apart with the reason it
// was left out, so that it can be told: folders and links to folders, pipes, sockets and
// devices, links that lead nowhere or round in a circle, entries that cannot be looked at, and
// names that are not valid in the file-name encoding (Qt's own listing silently drops these).
class FolderListing
{
public:
    struct SkippedEntry
    {
        QString name;
        // A Russian clause without the final full stop: "это папка".
        QString reason;
        // A folder beside the files is no file that went unchecked.
        bool isFolder = false;
    };

    // type: the suffix of the files listed, in any letter case.
    FolderListing(const QString& folder, const QString& type);

    bool isReadable() const { return m_readable; }
    // The system's error number when the folder could not be read.
    int error() const { return m_error; }
    // Absolute paths.
    const QStringList& documents() const { return m_documents; }
    // Entries of the type that are not taken, by name.
    const QVector<SkippedEntry>& skipped() const { return m_skipped; }
    // Names that cannot be turned into text, with their undecodable bytes written as \xNN.
    const QStringList& undecodableNames() const { return m_undecodable; }

    // Raw file-name bytes as text: valid UTF-8 as it is, every other byte as \xNN.
    static QString escapedName(const QByteArray& raw);

private:
    bool m_readable = false;
    int m_error = 0;
    QStringList m_documents;
    QVector<SkippedEntry> m_skipped;
    QStringList m_undecodable;
};
