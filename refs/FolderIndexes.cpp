#include "FolderIndexes.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

FolderIndexes::FolderIndexes(QStringList referenceFolders)
    : m_referenceFolders(std::move(referenceFolders))
{}

QStringList FolderIndexes::foldersFor(const QString& documentFolder) const
{
    QStringList folders{QDir(documentFolder).absolutePath()};
    for (const QString& folder : m_referenceFolders) {
        const QString absolute = QDir(folder).absolutePath();
        if (!folders.contains(absolute))
            folders.append(absolute);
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

ModuleFolderIndex::Found FolderIndexes::findModule(const ModuleName& wanted,
                                                   const QString& documentFolder)
{
    const QStringList folders = foldersFor(documentFolder);
    QMutexLocker lock(&m_mutex);
    ModuleFolderIndex::Found first;
    for (const QString& folder : folders) {
        const ModuleFolderIndex::Found found = index(folder).findModule(wanted);
        if (!found.path.isEmpty())
            return found;
        if (first.unusable.isEmpty() && !found.unusable.isEmpty())
            first.unusable = found.unusable;
    }
    return first;
}

ModuleFolderIndex::Found FolderIndexes::findFile(const QString& relativePath,
                                                 const QString& documentFolder)
{
    const QFileInfo beside(QDir(documentFolder).filePath(relativePath));
    const QString name = beside.fileName();
    QStringList folders{beside.absolutePath()};
    for (const QString& folder : foldersFor(documentFolder).mid(1)) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QMutexLocker lock(&m_mutex);
    ModuleFolderIndex::Found first;
    for (const QString& folder : qAsConst(folders)) {
        const ModuleFolderIndex::Found found = index(folder).findFile(name);
        if (!found.path.isEmpty())
            return found;
        if (first.unusable.isEmpty() && !found.unusable.isEmpty())
            first.unusable = found.unusable;
    }
    return first;
}
