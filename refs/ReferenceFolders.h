#pragma once

#include "modules/ModuleFolder.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ModuleFolders;

// Where a run looks for what references lead to: each document's own folder, then the folders
// of the run's other documents and the reference folders, in the listings of the run. Any
// thread may ask.
class ReferenceFolders
{
public:
    // folders: those looked in after each document's own, in that order.
    ReferenceFolders(QStringList folders, std::shared_ptr<ModuleFolders> listings);

    ModuleFolder::Found findModule(const ModuleName& wanted, const QString& documentFolder) const;
    // A file by its path (relative to the document's folder, or absolute), then by its name
    // alone in the other folders.
    ModuleFolder::Found findFile(const QString& path, const QString& documentFolder) const;
    // The ids of the module at path (one findModule gave), read once per run; nothing when they
    // cannot be known.
    std::optional<QSet<QString>> idsOf(const QString& modulePath) const;

private:
    QStringList foldersFor(const QString& documentFolder) const;
    // What find gives in the first of the folders where it finds something, or the first
    // unusable entry it met.
    ModuleFolder::Found
    firstFound(const QStringList& folders,
               const std::function<ModuleFolder::Found(const ModuleFolder&)>& find) const;

    QStringList m_folders;
    const std::shared_ptr<ModuleFolders> m_listings;
};
