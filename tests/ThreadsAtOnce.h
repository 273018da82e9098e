#pragma once

#include <atomic>
#include <thread>
#include <vector>

// Runs work(thread) on the given number of threads, released at the same moment so that they
// meet in whatever they share on its first use, and waits until all of them are done. Test
// macros fail only on the test's own thread: work keeps what it saw, the caller compares.
template<typename Work> void runAtOnce(int threads, const Work& work)
{
    std::atomic<int> waiting{threads};
    std::vector<std::thread> running;
    running.reserve(size_t(threads));
    for (int thread = 0; thread < threads; ++thread) {
        running.emplace_back([&waiting, &work, thread] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            work(thread);
        });
    }
    for (std::thread& thread : running)
        thread.join();
}
