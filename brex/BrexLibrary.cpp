#include "BrexLibrary.h"

#include "BusinessRule.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString nativeList(const QStringList& folders)
{
    QStringList shown;
    for (const QString& folder : folders)
        shown << QDir::toNativeSeparators(folder);
    return shown.join(QStringLiteral(", "));
}

} // namespace

BrexLibrary::BrexLibrary(QStringList rulesFolders, Finding::Level missing)
    : m_rulesFolders(std::move(rulesFolders))
    , m_missing(missing)
{}

BrexLibrary::Chain BrexLibrary::chain(const BrexReference& reference, uint64_t line,
                                      const QString& documentFolder) const
{
    Chain chain;
    QStringList folders{QDir(documentFolder).absolutePath()};
    for (const QString& folder : m_rulesFolders) {
        const QString absolute = QDir(folder).absolutePath();
        if (!folders.contains(absolute))
            folders.append(absolute);
    }

    const std::lock_guard<std::mutex> lock(m_mutex);
    QSet<QString> visited;
    BrexReference next = reference;
    QString referrer;
    uint64_t referrerLine = line;
    while (next.isValid()) {
        const BrexFolderIndex::Found found = locate(next, folders);
        const QString& path = found.path;
        if (path.isEmpty()) {
            chain.problems.append(BusinessRule::finding(
                QString::fromLatin1(BusinessRule::brexNotFound), m_missing, line,
                QStringLiteral("Не найден модуль бизнес-правил %1: его нет в папках %2; его "
                               "правила не проверены")
                    .arg(next.fileStem(), nativeList(folders)),
                referrer, referrer.isEmpty() ? 0 : uint32_t(referrerLine)));
            break;
        }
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
        if (!folders.contains(ownFolder))
            folders.append(ownFolder);
        next = loaded.set->parent();
        referrer = path;
        referrerLine = loaded.set->parentLine();
    }
    return chain;
}

BrexFolderIndex::Found BrexLibrary::locate(const BrexReference& reference,
                                           const QStringList& folders) const
{
    // The issue asked for in any folder before another issue in the nearest.
    BrexFolderIndex::Found other;
    for (const QString& folder : folders) {
        auto& index = m_indexes[folder];
        if (!index)
            index = std::make_unique<BrexFolderIndex>(folder);
        const BrexFolderIndex::Found found =
            index->find(reference.code, reference.issue, reference.language);
        if (found.path.isEmpty())
            continue;
        if (found.asked)
            return found;
        if (other.path.isEmpty())
            other = found;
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
    return *m_loaded.insert(path, loaded);
}
