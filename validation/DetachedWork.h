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

    // For the end of main, once everything the process keeps on disk or on screen is cleaned
    // up. A check given up on may still be spinning inside the parser, and the exit handlers
    // would pull Xerces, the allocator and the message tables from under it; nor can the
    // process wait for it. Then the process ends here, with its output flushed. Otherwise
    // this returns status, for main to return.
    static int endProcessIfBusy(int status);

private:
    static std::atomic<int>& running();
};
