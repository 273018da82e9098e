#include "DetachedWork.h"

std::atomic<int>& DetachedWork::running()
{
    static std::atomic<int> count{0};
    return count;
}
