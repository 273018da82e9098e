/*
 * Walks a folder tree depth first with an explicit stack, recording each folder once by its device
 * and inode pair, so that links leading back up end the walk instead of looping.
 */
#include "FolderTree.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

using Identity = std::pair<dev_t, ino_t>;

// The sub-folders of one folder, links to folders among them, sorted by name.
QStringList subFolders(const QString& folder)
{
    const QByteArray local = QFile::encodeName(folder);
    const std::unique_ptr<DIR, DirCloser> dir(opendir(local.constData()));
    QStringList names;
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.'))
            continue;
        struct stat status = {};
        // stat follows links, so a link to a folder counts as a sub-folder; names starting with a
        // dot are skipped, which also drops . and ..
        if (::stat((local + '/' + raw).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            names.append(QFile::decodeName(raw));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace

FolderTree::FolderTree(const QString& folder)
{
    std::set<Identity> seen;
    // Depth first without recursion: a deep tree must not exhaust the stack.
    QStringList pending{QDir(folder).absolutePath()};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        struct stat status = {};
        // A path stat cannot reach is dropped; one opendir cannot read is still listed, with no
        // children.
        if (::stat(QFile::encodeName(current).constData(), &status) != 0 ||
            !seen.insert({status.st_dev, status.st_ino}).second)
            continue;
        m_folders.append(current);
        const QStringList names = subFolders(current);
        // Pushed in reverse so that takeLast pops them in name order: for a and b, b is pushed
        // first and a is walked first.
        for (auto name = names.crbegin(); name != names.crend(); ++name)
            pending.append(current + QLatin1Char('/') + *name);
    }
}
