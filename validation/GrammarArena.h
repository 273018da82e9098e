#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <array>
#include <cstddef>
#include <mutex>
#include <unordered_set>
#include <vector>

// The memory of one grammar read back from the store. A real schema set's grammar is hundreds
// of thousands of small objects, made and half of them dropped again while it is read, then
// kept as long as the grammar. Served from large chunks, with what is dropped kept by size for
// the next of that size, they cost no search of the allocator's heap, and the heap does not
// grow a page at a time, each growth a system call and a fault; where the system has large
// pages, a chunk is one. Together that was a fifth of a warm run.
class GrammarArena : public XERCES_CPP_NAMESPACE::MemoryManager
{
public:
    GrammarArena() = default;
    ~GrammarArena() override;
    GrammarArena(const GrammarArena&) = delete;
    GrammarArena& operator=(const GrammarArena&) = delete;

    XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

private:
    static constexpr std::size_t granule = 8;
    static constexpr std::size_t largestKept = 1024;

    struct Free
    {
        Free* next;
    };

    void* carve(std::size_t size);

    // A locked grammar still adds the names a document uses and the grammar lacks to its
    // string pool, from any parser's thread.
    std::mutex m_mutex;
    std::vector<void*> m_chunks;
    // Blocks too large to keep by size, each allocated on its own. Xerces does not give back
    // everything it allocates: what is left goes with the arena.
    std::unordered_set<void*> m_large;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::array<Free*, largestKept / granule + 1> m_free{};
};
