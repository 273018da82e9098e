#pragma once

#include <atomic>

// Work left running on a thread nobody waits for: a document's check that was given up on, a
// schema loading ahead. Such a thread may still be inside Xerces, so Xerces may be shut down,
// and the process may run its exit handlers, only when there is none.
class DetachedWork
{
public:
    // Held by such a thread for as long as it uses Xerces or anything shared with the program.
    class Token
    {
    public:
        Token() { running().fetch_add(1); }
        ~Token() { running().fetch_sub(1); }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
    };

    static bool none() { return running().load() == 0; }

private:
    static std::atomic<int>& running();
};
