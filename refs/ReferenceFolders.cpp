/*
 * Resolves what references lead to over an ordered list of folders, reading each one through the
 * run's ModuleFolders listings. The one exception is a file path that leaves the document's
 * folder, which is opened directly. The constructor keeps the folders as absolute paths without
 * repeats. foldersFor puts the document's own folder first, and firstFound walks the list and
 * returns the first hit, or else the first unusable entry. Nothing changes after construction, so
 * the const methods only read.
 */
#include "ReferenceFolders.h"

#include "modules/ModuleFolders.h"
#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ReferenceFolders::ReferenceFolders(QStringList folders, std::shared_ptr<ModuleFolders> listings)
    : m_listings(std::move(listings))
{
    for (const QString& folder : folders) {
        // Relative folders are made absolute against the current directory, so two spellings of
        // one folder are kept once, at the first one's place.
        const QString absolute = QDir(folder).absolutePath();
        if (!m_folders.contains(absolute))
            m_folders.append(absolute);
    }
}

QStringList ReferenceFolders::foldersFor(const QString& documentFolder) const
{
    const QString own = QDir(documentFolder).absolutePath();
    QStringList folders{own};
    for (const QString& folder : m_folders) {
        // The own folder is skipped here because it is already first, so it is not searched twice.
        if (folder != own)
            folders.append(folder);
    }
    return folders;
}

ModuleFolder::Found ReferenceFolders::firstFound(
    const QStringList& folders,
    const std::function<ModuleFolder::Found(const ModuleFolder&)>& find) const
{
    // For example, with folders A, B and C, where A has a folder of the wanted name, B nothing and
    // C the file, C's result is returned. Without C's file, the path is empty and A's entry is
    // reported as unusable.
    ModuleFolder::Found first;
    for (const QString& folder : folders) {
        const ModuleFolder::Found found = find(m_listings->folder(folder));
        if (!found.path.isEmpty())
            return found;
        if (first.unusable.isEmpty())
            first.unusable = found.unusable;
    }
    return first;
}

ModuleFolder::Found ReferenceFolders::findModule(const ModuleName& wanted,
                                                 const QString& documentFolder) const
{
    return firstFound(foldersFor(documentFolder),
                      [&wanted](const ModuleFolder& index) { return index.findModule(wanted); });
}

ModuleFolder::Found ReferenceFolders::findFile(const QString& path,
                                               const QString& documentFolder) const
{
    const QString own = QDir(documentFolder).absolutePath();
    // An absolute path stays as given; a relative one is taken against the document's folder. Only
    // the file name is looked for in the other folders.
    const QFileInfo beside(QDir(own).filePath(path));
    const QString name = beside.fileName();
    const QString besideFolder = QDir::cleanPath(beside.absolutePath());
    // Only the document's folder and those below it are listed for a path a document gives:
    // a document may name any folder of the machine, and listing those is not its to ask.
    ModuleFolder::Found found;
    // The own folder is dropped from the list: it is replaced by the path's folder, or not
    // searched by name at all when the path leaves it.
    QStringList folders = foldersFor(documentFolder).mid(1);
    // With own folder /d, "img/a.png" lists /d/img first. "../x/a.png" points outside /d, so that
    // file is opened directly and noted as unusable if it cannot be opened.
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
    const ModuleFolder::Found elsewhere =
        firstFound(folders, [&name](const ModuleFolder& index) { return index.findFile(name); });
    // A hit in another folder wins. When nothing is found, the unusable entry outside the listed
    // folders is named in preference to any met inside them.
    if (!elsewhere.path.isEmpty() || found.unusable.isEmpty())
        return elsewhere;
    return found;
}

std::optional<QSet<QString>> ReferenceFolders::idsOf(const QString& modulePath) const
{
    return m_listings->idsOf(modulePath);
}
