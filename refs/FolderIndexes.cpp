#include "FolderIndexes.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

FolderIndexes::FolderIndexes(QStringList folders)
{
    for (const QString& folder : folders) {
        const QString absolute = QDir(folder).absolutePath();
        if (!m_folders.contains(absolute))
            m_folders.append(absolute);
    }
}

QStringList FolderIndexes::foldersFor(const QString& documentFolder) const
{
    const QString own = QDir(documentFolder).absolutePath();
    QStringList folders{own};
    for (const QString& folder : m_folders) {
        if (folder != own)
            folders.append(folder);
    }
    return folders;
}

ModuleFolderIndex& FolderIndexes::index(const QString& folder)
{
    auto& index = m_indexes[folder];
    if (!index)
        index = std::make_unique<ModuleFolderIndex>(folder);
    return *index;
}

ModuleFolderIndex::Found
FolderIndexes::firstFound(const QStringList& folders,
                          const std::function<ModuleFolderIndex::Found(ModuleFolderIndex&)>& find)
{
    QMutexLocker lock(&m_mutex);
    ModuleFolderIndex::Found first;
    for (const QString& folder : folders) {
        const ModuleFolderIndex::Found found = find(index(folder));
        if (!found.path.isEmpty())
            return found;
        if (first.unusable.isEmpty())
            first.unusable = found.unusable;
    }
    return first;
}

ModuleFolderIndex::Found FolderIndexes::findModule(const ModuleName& wanted,
                                                   const QString& documentFolder)
{
    return firstFound(foldersFor(documentFolder),
                      [&wanted](ModuleFolderIndex& index) { return index.findModule(wanted); });
}

ModuleFolderIndex::Found FolderIndexes::findFile(const QString& relativePath,
                                                 const QString& documentFolder)
{
    const QFileInfo beside(QDir(documentFolder).filePath(relativePath));
    QStringList folders{beside.absolutePath()};
    for (const QString& folder : foldersFor(documentFolder).mid(1)) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    const QString name = beside.fileName();
    return firstFound(folders, [&name](ModuleFolderIndex& index) { return index.findFile(name); });
}
