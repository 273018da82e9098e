#include "ModuleFolder.h"

#include "ModuleIdentification.h"
#include "validation/DocumentName.h"
#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

ModuleFolder::ModuleFolder(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    const QString xml = QStringLiteral("xml");
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // A link counts as what it leads to. Whether a file can be read is tried when it is
        // asked for: only then is it worth an open.
        const bool document = DocumentName::isDocument(name, xml);
        const ModuleName module = document ? ModuleName::fromFileName(name) : ModuleName();
        if (!info.isFile()) {
            m_unusable.insert(name.toLower(), path);
            if (module.isValid())
                m_unusableModules.insert(module.key(), path);
            continue;
        }
        m_files[name.toLower()].append(path);
        if (module.isValid())
            m_byName[module.key()].append({module, path});
        // A name without the issue or the language does not tell them; the file does. An
        // illustration is no module, whatever its type.
        if (document && module.kind != ModuleName::Illustration &&
            (!module.isValid() || module.issue.isEmpty() || module.language.isEmpty()))
            m_unconventional.append(path);
    }
}

QVector<ModuleFolder::Module> ModuleFolder::named(const QString& key) const
{
    return m_byName.value(key);
}

QVector<ModuleFolder::Module> ModuleFolder::identified(const QString& key) const
{
    std::call_once(m_contentsRead, [this] {
        for (const QString& path : m_unconventional) {
            const ModuleName name = ModuleIdentification::read(path);
            if (name.isValid())
                m_byContent[name.key()].append({name, path});
        }
    });
    return m_byContent.value(key);
}

ModuleFolder::Found ModuleFolder::findModule(const ModuleName& wanted) const
{
    Found found = best(named(wanted.key()), wanted);
    if (!found.path.isEmpty())
        return found;
    const Found byContent = best(identified(wanted.key()), wanted);
    if (!byContent.path.isEmpty())
        return byContent;
    if (found.unusable.isEmpty())
        found.unusable = m_unusableModules.value(wanted.key());
    return found;
}

ModuleFolder::Found ModuleFolder::findFile(const QString& name) const
{
    QStringList paths = m_files.value(name.toLower());
    // Of names that differ in letter case only, the one written exactly first.
    std::stable_partition(paths.begin(), paths.end(), [&name](const QString& path) {
        return QFileInfo(path).fileName() == name;
    });
    for (const QString& path : qAsConst(paths)) {
        if (readable(path))
            return {path, QString()};
    }
    if (!paths.isEmpty())
        return {QString(), paths.first()};
    return {QString(), m_unusable.value(name.toLower())};
}

bool ModuleFolder::readable(const QString& path) const
{
    {
        const std::lock_guard<std::mutex> lock(m_readableMutex);
        const auto known = m_readable.constFind(path);
        if (known != m_readable.constEnd())
            return *known;
    }
    QFile file;
    const bool opens = RegularFile::open(file, path);
    const std::lock_guard<std::mutex> lock(m_readableMutex);
    m_readable.insert(path, opens);
    return opens;
}

ModuleFolder::Found ModuleFolder::best(const QVector<Module>& modules,
                                       const ModuleName& wanted) const
{
    const Module* chosen = nullptr;
    QString unreadable;
    for (const Module& module : modules) {
        // A name without an issue can only satisfy a reference that asks for none.
        if (!module.name.satisfies(wanted))
            continue;
        if (!readable(module.path)) {
            unreadable = module.path;
            continue;
        }
        if (!chosen || module.name.issue > chosen->name.issue)
            chosen = &module;
    }
    return chosen ? Found{chosen->path, QString()} : Found{QString(), unreadable};
}
