#include "ModuleFolders.h"

#include "ModuleIds.h"

#include <QDir>

const ModuleFolder& ModuleFolders::folder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    std::shared_ptr<Listed> listed;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto& slot = m_folders[absolute];
        if (!slot)
            slot = std::make_shared<Listed>();
        listed = slot;
    }
    std::call_once(listed->once,
                   [&] { listed->folder = std::make_unique<const ModuleFolder>(absolute); });
    return *listed->folder;
}

std::optional<QSet<QString>> ModuleFolders::idsOf(const QString& modulePath)
{
    std::shared_ptr<Ids> read;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto& slot = m_ids[modulePath];
        if (!slot)
            slot = std::make_shared<Ids>();
        read = slot;
    }
    std::call_once(read->once, [&] { read->ids = ModuleIds::read(modulePath); });
    return read->ids;
}
