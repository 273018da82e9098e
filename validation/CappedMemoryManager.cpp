#include "CappedMemoryManager.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

namespace {

// Each block starts with its size, padded so that what follows keeps the strictest alignment.
constexpr std::size_t header = alignof(std::max_align_t) > sizeof(std::size_t)
                                   ? alignof(std::max_align_t)
                                   : sizeof(std::size_t);
constexpr std::size_t baseCap = std::size_t(128) << 20;
constexpr std::size_t capPerFileByte = 32;

} // namespace

CappedMemoryManager::CappedMemoryManager(std::size_t cap)
    : m_cap(cap)
{}

std::size_t CappedMemoryManager::capForFile(long long fileSize)
{
    return baseCap + std::size_t(fileSize > 0 ? fileSize : 0) * capPerFileByte;
}

XERCES_CPP_NAMESPACE::MemoryManager* CappedMemoryManager::getExceptionMemoryManager()
{
    return XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager;
}

void* CappedMemoryManager::allocate(XMLSize_t size)
{
    if (size > m_cap - m_used) {
        m_capReached = true;
        throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
    }
    void* block = nullptr;
    try {
        block = ::operator new(header + size);
    } catch (const std::bad_alloc&) {
        throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
    }
    *static_cast<std::size_t*>(block) = size;
    m_used += size;
    return static_cast<char*>(block) + header;
}

void CappedMemoryManager::deallocate(void* p)
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - header;
    m_used -= *static_cast<std::size_t*>(block);
    ::operator delete(block);
}
