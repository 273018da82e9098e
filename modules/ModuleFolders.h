#pragma once

#include "ModuleFolder.h"
#include "OnceMap.h"

#include <QSet>
#include <QString>

#include <memory>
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
    OnceMap<std::unique_ptr<const ModuleFolder>> m_folders;
    OnceMap<std::optional<QSet<QString>>> m_ids;
};
