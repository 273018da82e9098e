#pragma once

#include <QString>
#include <QStringList>

// A folder and every folder below it, each once: a link to a folder is followed, but a folder
// met again, through a link that leads back up or by two ways to one place, is not listed a
// second time (folders are told apart by device and file number, not by name). Hidden folders
// (version control, editors' state) are not part of the tree. The folder itself comes first,
// then each sub-folder followed by those below it, sorted by name without regard to case. A
// folder that cannot be read is listed all the same, so that whoever lists it can say why.
class FolderTree
{
public:
    explicit FolderTree(const QString& folder);

    // Absolute paths, as reached; the folder itself first.
    const QStringList& folders() const { return m_folders; }

private:
    QStringList m_folders;
};
