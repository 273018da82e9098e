/*
 * Keeps one ModuleFolderIndex per folder, made on first use and kept for the object's life, and
 * searches them in order: first the asking document's folder, then the folders given at
 * construction. ModuleFolderIndex is not thread-safe, so every search and the id cache go through
 * one mutex, which firstFound holds for the whole search. findFile looks beside the document
 * first, and idsOf reads each module's ids once.
 */
#include "FolderIndexes.h"

#include "ModuleIds.h"

#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FolderIndexes::FolderIndexes(QStringList folders)
{
    for (const QString& folder : folders) {
        const QString absolute = QDir(folder).absolutePath();
        // Folders are kept as absolute paths, each once, in the order they were first given.
        if (!m_folders.contains(absolute))
            m_folders.append(absolute);
    }
}

QStringList FolderIndexes::foldersFor(const QString& documentFolder) const
{
    const QString own = QDir(documentFolder).absolutePath();
    QStringList folders{own};
    for (const QString& folder : m_folders) {
        // The document's own folder comes first and is not repeated when it is also among the
        // run's folders.
        if (folder != own)
            folders.append(folder);
    }
    return folders;
}

ModuleFolderIndex& FolderIndexes::index(const QString& folder)
{
    // Callers hold m_mutex. The map owns each index, so the returned reference stays valid while
    // this object lives.
    auto& index = m_indexes[folder];
    if (!index)
        index = std::make_unique<ModuleFolderIndex>(folder);
    return *index;
}

ModuleFolderIndex::Found
FolderIndexes::firstFound(const QStringList& folders,
                          const std::function<ModuleFolderIndex::Found(ModuleFolderIndex&)>& find)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ModuleFolderIndex::Found first;
    for (const QString& folder : folders) {
        const ModuleFolderIndex::Found found = find(index(folder));
        if (!found.path.isEmpty())
            return found;
        // When nothing is found, the unusable entry from the earliest folder that had one is what
        // gets reported.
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

ModuleFolderIndex::Found FolderIndexes::findFile(const QString& path, const QString& documentFolder)
{
    const QString own = QDir(documentFolder).absolutePath();
    const QFileInfo beside(QDir(own).filePath(path));
    const QString name = beside.fileName();
    const QString besideFolder = QDir::cleanPath(beside.absolutePath());
    // Only the document's folder and those below it are listed for a path a document gives:
    // a document may name any folder of the machine, and listing those is not its to ask.
    ModuleFolderIndex::Found found;
    // The document's own folder is dropped here; when allowed, the folder of the path itself is
    // searched in its place.
    QStringList folders = foldersFor(documentFolder).mid(1);
    // A path into the document's folder or below it has its folder indexed and searched first. For
    // example, "pics/a.png" searches own/pics, then the other folders for "a.png".
    if (besideFolder == own || besideFolder.startsWith(own + QLatin1Char('/'))) {
        folders.prepend(besideFolder);
    } else if (beside.isFile()) {
        QFile file;
        if (RegularFile::open(file, beside.absoluteFilePath()))
            return {beside.absoluteFilePath(), QString()};
        found.unusable = beside.absoluteFilePath();
    } else if (beside.exists()) {
        found.unusable = beside.absoluteFilePath();
    }
    const ModuleFolderIndex::Found elsewhere =
        firstFound(folders, [&name](ModuleFolderIndex& index) { return index.findFile(name); });
    // A file found elsewhere wins. Otherwise an unusable entry beside the document is reported
    // ahead of any unusable entry found elsewhere.
    if (!elsewhere.path.isEmpty() || found.unusable.isEmpty())
        return elsewhere;
    return found;
}

std::optional<QSet<QString>> FolderIndexes::idsOf(const QString& modulePath)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = m_ids.constFind(modulePath);
    if (known != m_ids.constEnd())
        return *known;
    // Failures are cached too, so a module whose ids cannot be read is not read again.
    return *m_ids.insert(modulePath, ModuleIds::read(modulePath));
}
