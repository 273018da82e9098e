#pragma once

#include "ModuleFolderIndex.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// Where a run looks for what references lead to: each document's own folder, then the folders
// of the run's other documents and the reference folders. Every folder is indexed once per run,
// when first needed; any thread may ask.
class FolderIndexes
{
public:
    // folders: those looked in after each document's own, in that order.
    explicit FolderIndexes(QStringList folders);

    ModuleFolderIndex::Found findModule(const ModuleName& wanted, const QString& documentFolder);
    // A file by its path (relative to the document's folder, or absolute), then by its name
    // alone in the other folders.
    ModuleFolderIndex::Found findFile(const QString& path, const QString& documentFolder);
    // The ids of the module at path (one findModule gave), read once per run; nothing when they
    // cannot be known.
    std::optional<QSet<QString>> idsOf(const QString& modulePath);

private:
    QStringList foldersFor(const QString& documentFolder) const;
    ModuleFolderIndex& index(const QString& folder);
    // What find gives in the first of the folders where it finds something, or the first
    // unusable entry it met.
    ModuleFolderIndex::Found
    firstFound(const QStringList& folders,
               const std::function<ModuleFolderIndex::Found(ModuleFolderIndex&)>& find);

    QStringList m_folders;
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<ModuleFolderIndex>> m_indexes;
    QHash<QString, std::optional<QSet<QString>>> m_ids;
};
