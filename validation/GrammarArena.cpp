/*
 * Serves Xerces allocations of up to 1024 bytes from 2 MiB chunks. Each block starts with an
 * eight-byte header that holds its rounded size. Freed blocks go on one free list per size for
 * reuse. Larger blocks are each allocated on their own and tracked, so the destructor can free
 * whatever Xerces leaves behind. Chunk memory is given back only when the arena is destroyed.
 */
#include "GrammarArena.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

// The size of a large page, so that where the system has them a chunk takes one fault.
constexpr std::size_t chunkSize = std::size_t(2) << 20;

// Each block starts with its size; Xerces aligns its objects to eight bytes itself.
using Header = std::uint64_t;
static_assert(sizeof(Header) == 8, "the header keeps the blocks' alignment");

} // namespace

GrammarArena::~GrammarArena()
{
    for (void* chunk : m_chunks)
        std::free(chunk);
    for (void* block : m_large)
        std::free(block);
}

XERCES_CPP_NAMESPACE::MemoryManager* GrammarArena::getExceptionMemoryManager()
{
    // Exception objects are taken from Xerces' global manager rather than from the arena.
    return XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager;
}

void* GrammarArena::allocate(XMLSize_t size)
{
    // Rounds up to a multiple of eight, with eight as the least. A request of 13 bytes takes 16
    // and one of 0 takes 8; 16 / 8 = 2 is then its free list's index.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + granule - 1) / granule * granule;
    Header* header = nullptr;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (rounded > largestKept) {
        header = static_cast<Header*>(std::malloc(sizeof(Header) + rounded));
        if (!header)
            throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
        try {
            // If recording the block fails, it is freed and the failure is reported as Xerces' out
            // of memory.
            m_large.insert(header);
        } catch (const std::bad_alloc&) {
            std::free(header);
            throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
        }
    } else {
        Free*& kept = m_free[rounded / granule];
        if (kept) {
            // The free list holds the user part of each block, so the header sits eight bytes
            // before it.
            header = reinterpret_cast<Header*>(kept) - 1;
            kept = kept->next;
        } else {
            header = static_cast<Header*>(carve(sizeof(Header) + rounded));
        }
    }
    *header = rounded;
    return header + 1;
}

void GrammarArena::deallocate(void* p)
{
    if (!p)
        return;
    Header* header = static_cast<Header*>(p) - 1;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (*header > largestKept) {
        m_large.erase(header);
        std::free(header);
        return;
    }
    Free*& kept = m_free[*header / granule];
    // The freed block itself holds the list link. Every kept block has at least eight bytes, which
    // is room for the pointer.
    kept = new (p) Free{kept};
}

void* GrammarArena::carve(std::size_t size)
{
    // The largest carved request, 8 + 1024 bytes, always fits a fresh chunk. What is left of the
    // old chunk stays unused.
    if (size > m_left) {
        void* chunk = std::aligned_alloc(chunkSize, chunkSize);
        if (!chunk)
            throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
        ::madvise(chunk, chunkSize, MADV_HUGEPAGE);
        m_chunks.push_back(chunk);
        m_next = static_cast<char*>(chunk);
        m_left = chunkSize;
    }
    void* block = m_next;
    m_next += size;
    m_left -= size;
    return block;
}
