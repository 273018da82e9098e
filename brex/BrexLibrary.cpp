/*
 * Resolves a document's BREX reference into the chain of rule sets it builds on, looking each
 * module up in the run's folder listings and reading each BREX file at most once per library.
 * chain walks from the document's reference through each set's parent. It gathers findings when a
 * BREX is missing, of another issue, or unreadable. locate picks the file across the folders
 * through inFolder. load caches each result, failures included, in m_loaded, which chain guards by
 * holding the mutex for the whole walk.
 */
#include "BrexLibrary.h"

#include "BusinessRule.h"
#include "modules/ModuleFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Joins the folders with the platform's separators, for the messages.
QString nativeList(const QStringList& folders)
{
    QStringList shown;
    for (const QString& folder : folders)
        shown << QDir::toNativeSeparators(folder);
    return shown.join(QStringLiteral(", "));
}

// The readable file of the module in one folder: of the issue asked for (and of the language,
// when there are several of that issue), else of its highest issue, with asked false when the
// reference named another issue.
QPair<QString, bool> inFolder(const ModuleFolder& folder, const ModuleName& wanted)
{
    const ModuleFolder::Module* highest = nullptr;
    const ModuleFolder::Module* ofIssue = nullptr;
    const QVector<ModuleFolder::Module> named = folder.named(wanted.key());
    for (const ModuleFolder::Module& file : named) {
        // An unreadable file is passed over as if absent, so a readable one of another issue can
        // stand in.
        if (!folder.readable(file.path))
            continue;
        if (!highest || file.name.issue > highest->name.issue)
            highest = &file;
        if (!wanted.issue.isEmpty() && file.name.issue == wanted.issue &&
            (!ofIssue ||
             (ofIssue->name.language != wanted.language && file.name.language == wanted.language)))
            ofIssue = &file;
    }
    if (ofIssue)
        return {ofIssue->path, true};
    // asked is true here only when the reference named no issue.
    if (highest)
        return {highest->path, wanted.issue.isEmpty()};
    // A file known by its own identification stands for whichever issue is asked for, as a
    // file named off the convention tells none.
    const QVector<ModuleFolder::Module> identified = folder.identified(wanted.key());
    // Files known by their content are looked at only when no named file is readable.
    for (const ModuleFolder::Module& file : identified) {
        if (folder.readable(file.path))
            return {file.path, true};
    }
    // An empty path means not found in this folder; asked stays true.
    return {QString(), true};
}

} // namespace

BrexLibrary::BrexLibrary(QStringList rulesFolders, Finding::Level missing,
                         std::shared_ptr<ModuleFolders> listings)
    : m_rulesFolders(std::move(rulesFolders))
    , m_missing(missing)
    , m_listings(std::move(listings))
{}

BrexLibrary::Chain BrexLibrary::chain(const BrexReference& reference, uint64_t line,
                                      const QString& documentFolder) const
{
    Chain chain;
    // The document's own folder comes first, then the rules folders, with duplicates dropped by
    // absolute path. This order is the priority locate follows.
    QStringList folders{QDir(documentFolder).absolutePath()};
    for (const QString& folder : m_rulesFolders) {
        const QString absolute = QDir(folder).absolutePath();
        if (!folders.contains(absolute))
            folders.append(absolute);
    }

    // The lock spans the walk, so m_loaded is read and filled by one thread at a time.
    const std::lock_guard<std::mutex> lock(m_mutex);
    QSet<QString> visited;
    BrexReference next = reference;
    QString referrer;
    // The first finding's related place is empty, because referrer is empty and the line is then
    // given as 0.
    uint64_t referrerLine = line;
    while (next.isValid()) {
        const Found found = locate(next, folders);
        const QString& path = found.path;
        // A missing BREX gives a finding at the configured level and ends the chain; its related
        // place is the BREX that named it.
        if (path.isEmpty()) {
            chain.problems.append(BusinessRule::finding(
                QString::fromLatin1(BusinessRule::brexNotFound), m_missing, line,
                QStringLiteral("Не найден модуль бизнес-правил %1: его нет в папках %2; его "
                               "правила не проверены")
                    .arg(next.fileStem(), nativeList(folders)),
                referrer, referrer.isEmpty() ? 0 : uint32_t(referrerLine)));
            break;
        }
        // The other issue is only warned about; its rules are still applied.
        if (!found.asked) {
            chain.problems.append(BusinessRule::finding(
                QString::fromLatin1(BusinessRule::brexNotFound), Finding::Warning, line,
                QStringLiteral("Не найден модуль бизнес-правил %1 того выпуска, который назван "
                               "в ссылке; применён найденный вместо него %2")
                    .arg(next.fileStem(), QDir::toNativeSeparators(path)),
                referrer, referrer.isEmpty() ? 0 : uint32_t(referrerLine)));
        }
        // A chain that comes back to a BREX already applied ends there.
        if (visited.contains(path))
            break;
        visited.insert(path);
        const Loaded& loaded = load(path);
        // A failed read is cached too, so the same file is not read again and gives the same
        // error.
        if (!loaded.set) {
            chain.problems.append(BusinessRule::finding(
                QString::fromLatin1(BusinessRule::brexError), Finding::Error, line,
                QStringLiteral("Файл бизнес-правил %1 не удалось прочитать: %2")
                    .arg(QDir::toNativeSeparators(path), loaded.error),
                path, 0, Finding::Role::Target));
            break;
        }
        chain.sets.append(loaded.set);
        // The parent is looked for where this BREX lies too.
        const QString ownFolder = QFileInfo(path).absolutePath();
        // Appended last, so the folders already listed still take precedence.
        if (!folders.contains(ownFolder))
            folders.append(ownFolder);
        // An invalid parent, when none is named or the BREX names itself, ends the loop.
        next = loaded.set->parent();
        referrer = path;
        // The line of the parent reference in this BREX, for a finding should the parent be
        // missing.
        referrerLine = loaded.set->parentLine();
    }
    return chain;
}

BrexLibrary::Found BrexLibrary::locate(const BrexReference& reference,
                                       const QStringList& folders) const
{
    // The issue asked for in any folder before another issue in the nearest.
    Found other;
    for (const QString& folder : folders) {
        const QPair<QString, bool> found = inFolder(m_listings->folder(folder), reference.module);
        if (found.first.isEmpty())
            continue;
        if (found.second)
            return {found.first, true};
        // Of the folders that hold only another issue, the first one in order is kept. With
        // folders A and B, where A has issue 001 and B the asked 002, B's file is returned with
        // asked true.
        if (other.path.isEmpty())
            other = {found.first, false};
    }
    return other;
}

const BrexLibrary::Loaded& BrexLibrary::load(const QString& path) const
{
    const auto known = m_loaded.constFind(path);
    if (known != m_loaded.constEnd())
        return *known;
    Loaded loaded;
    loaded.set = BrexRuleSet::read(path, &loaded.error);
    // The stored entry is returned, whether it holds a set or an error.
    return *m_loaded.insert(path, loaded);
}
