#include "HeapRelease.h"

#include <malloc.h>

// A sanitizer's allocator takes the place of glibc's, and does not intercept malloc_trim.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZER_ALLOCATOR
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZER_ALLOCATOR
#endif
#endif

namespace HeapRelease {

// Under a sanitizer, glibc's own heap would set itself up for the calling thread, and glibc
// aborts as that thread ends: its heap was never the one in use.
void giveBack()
{
#ifndef ZV_SANITIZER_ALLOCATOR
    ::malloc_trim(0);
#endif
}

} // namespace HeapRelease
