/*
 * Hands out folder listings and module id sets from maps keyed by path.
 */
#include "ModuleFolders.h"

#include "ModuleIds.h"

#include <QDir>

const ModuleFolder& ModuleFolders::folder(const QString& path)
{
    // Cleaned and made absolute, so different spellings of one folder share one listing.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    return *m_folders.get(absolute, [&] { return std::make_unique<const ModuleFolder>(absolute); });
}

std::optional<QSet<QString>> ModuleFolders::idsOf(const QString& modulePath)
{
    return m_ids.get(modulePath, [&] { return ModuleIds::read(modulePath); });
}
