#include "DocumentQueue.h"

#include "DetachedWork.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Enough documents ahead to keep every job busy, few enough that memory stays flat.
constexpr int lookAheadPerJob = 4;

using Clock = std::chrono::steady_clock;

struct Slot
{
    enum State { Waiting, Checking, Done, Abandoned };
    State state = Waiting;
    Clock::time_point started;
    std::optional<DocumentOutcome> outcome;
    std::exception_ptr failure;
};

} // namespace

struct DocumentQueue::Shared
{
    Shared(QStringList files, int jobs, Check check)
        : files(std::move(files))
        , jobs(jobs)
        , check(std::move(check))
        , states(size_t(this->files.size()))
    {}

    const QStringList files;
    const int jobs;
    const Check check;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> states;
    int taken = 0;
    int started = 0;
    // Checks under way that still count as jobs: not those given up on.
    int running = 0;
    bool dropped = false;
};

DocumentQueue::DocumentQueue(QStringList files, int jobs, Check check)
    : m_shared(
          std::make_shared<Shared>(std::move(files), qBound(1, jobs, maxJobs), std::move(check)))
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    startMore(m_shared);
}

DocumentQueue::~DocumentQueue()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->dropped = true;
}

// Called with the mutex held.
void DocumentQueue::startMore(const std::shared_ptr<Shared>& shared)
{
    Shared& s = *shared;
    while (!s.dropped && s.running < s.jobs && s.started < s.files.size() &&
           s.started < s.taken + s.jobs * lookAheadPerJob) {
        const int index = s.started++;
        Slot& slot = s.states[size_t(index)];
        slot.state = Slot::Checking;
        slot.started = Clock::now();
        ++s.running;
        // Counted before the thread exists, so that nobody sees no work while it starts.
        std::thread([shared, index, token = std::make_unique<DetachedWork::Token>()]() mutable {
            check(std::move(shared), index);
            token.reset();
        }).detach();
    }
}

// Runs on the check's own thread; the last owner of the shared state may be this thread.
void DocumentQueue::check(std::shared_ptr<Shared> shared, int index)
{
    std::optional<DocumentOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = shared->check(shared->files.at(index));
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    Slot& slot = shared->states[size_t(index)];
    if (slot.state != Slot::Checking)
        return; // given up on: nobody waits for this outcome any more
    slot.state = Slot::Done;
    slot.outcome = std::move(outcome);
    slot.failure = failure;
    --shared->running;
    startMore(shared);
    shared->changed.notify_all();
}

bool DocumentQueue::waitForNext(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    const Slot& next = m_shared->states.at(size_t(m_shared->taken));
    return m_shared->changed.wait_for(lock, wait, [&next] { return next.state == Slot::Done; });
}

std::chrono::milliseconds DocumentQueue::nextCheckedFor() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    const Slot& next = m_shared->states.at(size_t(m_shared->taken));
    if (next.state != Slot::Checking)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - next.started);
}

DocumentOutcome DocumentQueue::takeNext()
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    Slot& next = m_shared->states.at(size_t(m_shared->taken));
    m_shared->changed.wait(lock, [&next] { return next.state == Slot::Done; });
    ++m_shared->taken;
    startMore(m_shared);
    if (next.failure)
        std::rethrow_exception(std::exchange(next.failure, nullptr));
    DocumentOutcome outcome = std::move(*next.outcome);
    next.outcome.reset();
    return outcome;
}

void DocumentQueue::abandonNext()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    Slot& next = m_shared->states.at(size_t(m_shared->taken));
    if (next.state == Slot::Checking)
        --m_shared->running;
    next.state = Slot::Abandoned;
    ++m_shared->taken;
    startMore(m_shared);
}
