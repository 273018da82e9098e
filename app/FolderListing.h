#pragma once

#include <QString>
#include <QStringList>

// The documents of one folder as the batch mode checks them: every entry whose name ends in
// ".xml" (in any letter case) that is neither a folder nor hidden, sorted by name without
// regard to case. Qt's
// own listing leaves out names that are not valid in the file-name encoding, and pipes and
// devices; here no such entry goes missing: pipes and devices are listed (the check refuses
// them with a message of their own) and undecodable names are kept apart to be named.
class FolderListing
{
public:
    explicit FolderListing(const QString& folder);

    bool isReadable() const { return m_readable; }
    // The system's error number when the folder could not be read.
    int error() const { return m_error; }
    // Absolute paths.
    const QStringList& documents() const { return m_documents; }
    // Names that cannot be turned into text, with their undecodable bytes written as \xNN.
    const QStringList& undecodableNames() const { return m_undecodable; }

    // Raw file-name bytes as text: valid UTF-8 as it is, every other byte as \xNN.
    static QString escapedName(const QByteArray& raw);

private:
    bool m_readable = false;
    int m_error = 0;
    QStringList m_documents;
    QStringList m_undecodable;
};
