#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

// While alive, the file permissions of this thread are checked as for an ordinary user, so a
// folder without write permission refuses files also when the tests run as root.
class UnprivilegedFileAccess
{
public:
    UnprivilegedFileAccess()
        : m_active(geteuid() == 0)
    {
        if (m_active) {
            setfsgid(nobody);
            setfsuid(nobody);
        }
    }
    ~UnprivilegedFileAccess()
    {
        if (m_active) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    static constexpr int nobody = 65534;
    bool m_active;
};
