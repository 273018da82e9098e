#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

// The memory of one parse, up to a cap. Past it, Xerces gets the out-of-memory exception it
// expects from any memory manager and the parse ends, instead of taking the machine's memory
// for a document whose DTD expands a parameter entity, an attribute default or an entity value
// into gigabytes. What the parse left allocated when the manager goes is released then: Xerces
// 3.2 loses the entity declaration of every external DTD subset it reads.
class CappedMemoryManager : public XERCES_CPP_NAMESPACE::MemoryManager
{
public:
    explicit CappedMemoryManager(std::size_t cap);
    ~CappedMemoryManager() override;
    CappedMemoryManager(const CappedMemoryManager&) = delete;
    CappedMemoryManager& operator=(const CappedMemoryManager&) = delete;

    XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    std::size_t cap() const { return m_cap; }
    // An allocation was refused because of the cap (not because the machine had no memory).
    bool capReached() const { return m_capReached; }

    // The cap for a parse of a file of the given size: enough for a document tree many times
    // the size of the file.
    static std::size_t capForFile(long long fileSize);

private:
    struct Block;

    std::size_t m_cap;
    std::size_t m_used = 0;
    bool m_capReached = false;
    Block* m_blocks = nullptr;
};
