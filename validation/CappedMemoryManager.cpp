/*
 * Counts the bytes Xerces asks for against a cap and throws Xerces' OutOfMemoryException for a
 * request that would pass it. Each allocation is prefixed by a Block header linked into a doubly
 * linked list headed by m_blocks, so deallocate unlinks in constant time and the destructor frees
 * whatever is still linked.
 */
#include "CappedMemoryManager.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

// Each allocation starts with its block, padded so that what follows keeps the strictest
// alignment; the blocks form a list, so whatever is left can be found at the end.
struct alignas(std::max_align_t) CappedMemoryManager::Block
{
    Block* previous;
    Block* next;
    std::size_t size;
};

namespace {

// 128 MiB.
constexpr std::size_t baseCap = std::size_t(128) << 20;
constexpr std::size_t capPerFileByte = 32;

} // namespace

CappedMemoryManager::CappedMemoryManager(std::size_t cap)
    : m_cap(cap)
{}

CappedMemoryManager::~CappedMemoryManager()
{
    while (m_blocks) {
        Block* block = m_blocks;
        m_blocks = block->next;
        block->~Block();
        ::operator delete(block);
    }
}

std::size_t CappedMemoryManager::capForFile(long long fileSize)
{
    // A 1,000,000-byte file gets 128 MiB plus 32,000,000 bytes; a negative size counts as zero.
    return baseCap + std::size_t(fileSize > 0 ? fileSize : 0) * capPerFileByte;
}

XERCES_CPP_NAMESPACE::MemoryManager* CappedMemoryManager::getExceptionMemoryManager()
{
    return XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager;
}

void* CappedMemoryManager::allocate(XMLSize_t size)
{
    // Written as a subtraction so a huge size cannot overflow; m_used never exceeds m_cap, since
    // only requests that fit are counted.
    if (size > m_cap - m_used) {
        m_capReached = true;
        throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
    }
    void* memory = nullptr;
    try {
        memory = ::operator new(sizeof(Block) + size);
    } catch (const std::bad_alloc&) {
        // m_capReached stays false here, which is how capReached tells the cap apart from the
        // machine running out.
        throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
    }
    Block* block = new (memory) Block{nullptr, m_blocks, size};
    if (m_blocks)
        m_blocks->previous = block;
    m_blocks = block;
    m_used += size;
    // The caller gets the memory just past the header; deallocate steps back one Block to find it.
    return block + 1;
}

void CappedMemoryManager::deallocate(void* p)
{
    if (!p)
        return;
    Block* block = static_cast<Block*>(p) - 1;
    if (block->previous)
        block->previous->next = block->next;
    else
        m_blocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
    m_used -= block->size;
    block->~Block();
    ::operator delete(block);
}
