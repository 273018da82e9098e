#pragma once

#include "ModuleFolder.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The folders one run looks modules up in, shared by every check of the run: each folder is
// listed once, when first asked for, and each module's ids read once, whichever check and
// thread asks. A new run takes a new one, so that what is delivered between runs is seen.
class ModuleFolders
{
public:
    // The folder at that path (made absolute), listed on the first call for it.
    const ModuleFolder& folder(const QString& path);
    // The ids of the module at path (id and xml:id of its elements); nothing when they cannot
    // be known.
    std::optional<QSet<QString>> idsOf(const QString& modulePath);

private:
    // Filled once, outside the lock: a thread that lists one folder does not hold up those
    // that look in the others.
    struct Listed
    {
        std::once_flag once;
        std::unique_ptr<const ModuleFolder> folder;
    };
    struct Ids
    {
        std::once_flag once;
        std::optional<QSet<QString>> ids;
    };

    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Listed>> m_folders;
    std::map<QString, std::shared_ptr<Ids>> m_ids;
};
