#pragma once

#include <QString>

#include <map>
#include <memory>
#include <mutex>

// Values made once per key, whichever thread asks first, and kept for the map's life. The value
// is made outside the lock: a thread that makes one does not hold up those that ask for others,
// and those that ask for the same one wait for it.
template<typename Value> class OnceMap
{
public:
    template<typename Make> const Value& get(const QString& key, Make make)
    {
        std::shared_ptr<Entry> entry;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto& slot = m_entries[key];
            if (!slot)
                slot = std::make_shared<Entry>();
            entry = slot;
        }
        std::call_once(entry->once, [&] { entry->value = make(); });
        return entry->value;
    }

private:
    struct Entry
    {
        std::once_flag once;
        Value value;
    };

    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Entry>> m_entries;
};
