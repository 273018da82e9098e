/*
 * Keeps the count of detached threads in one static atomic shared by every Token.
 */
#include "DetachedWork.h"

#include <cstdio>
#include <cstdlib>

std::atomic<int>& DetachedWork::running()
{
    static std::atomic<int> count{0};
    return count;
}

int DetachedWork::endProcessIfBusy(int status)
{
    if (!none()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
