#include "BrexLibrary.h"

#include "BusinessRule.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

BrexLibrary::BrexLibrary(QStringList rulesFolders)
    : m_rulesFolders(std::move(rulesFolders))
{}

BrexLibrary::Chain BrexLibrary::chain(const DmCode& code, uint64_t line,
                                      const QString& documentFolder) const
{
    Chain chain;
    QStringList folders{QDir(documentFolder).absolutePath()};
    for (const QString& folder : m_rulesFolders) {
        const QString absolute = QDir(folder).absolutePath();
        if (!folders.contains(absolute))
            folders.append(absolute);
    }

    QMutexLocker lock(&m_mutex);
    QSet<QString> visited;
    DmCode next = code;
    QString referrer;
    uint64_t referrerLine = line;
    while (next.isValid()) {
        const QString path = locate(next, folders);
        if (path.isEmpty()) {
            chain.problems.append(BusinessRule::finding(
                QString::fromLatin1(BusinessRule::brexNotFound), Finding::Warning, line,
                QStringLiteral("Не найден модуль бизнес-правил %1: его нет ни в папке документа, "
                               "ни в папках бизнес-правил; его правила не проверены")
                    .arg(next.fileStem()),
                referrer, referrer.isEmpty() ? 0 : uint32_t(referrerLine)));
            break;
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

QString BrexLibrary::locate(const DmCode& code, const QStringList& folders) const
{
    for (const QString& folder : folders) {
        auto& index = m_indexes[folder];
        if (!index)
            index = std::make_unique<BrexFolderIndex>(folder);
        const QString path = index->find(code);
        if (!path.isEmpty())
            return path;
    }
    return QString();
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
