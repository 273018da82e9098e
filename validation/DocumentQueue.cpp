#include "DocumentQueue.h"

#include "DetachedWork.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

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

    bool mayStart() const
    {
        return started < files.size() && started < taken + jobs * lookAheadPerJob;
    }

    const QStringList files;
    const int jobs;
    const Check check;
    std::mutex mutex;
    // An outcome is ready, or room to start a document, or the queue is dropped.
    std::condition_variable changed;
    std::vector<Slot> states;
    // The document each worker checks, by worker number; -1 while it waits for one.
    std::vector<int> checking;
    int taken = 0;
    int started = 0;
    bool dropped = false;
};

DocumentQueue::DocumentQueue(QStringList files, int jobs, Check check)
    : m_shared(
          std::make_shared<Shared>(std::move(files), qBound(1, jobs, maxJobs), std::move(check)))
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    const int workers = std::min(m_shared->jobs, int(m_shared->files.size()));
    for (int i = 0; i < workers; ++i)
        startWorker();
}

DocumentQueue::~DocumentQueue()
{
    std::vector<bool> busy;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->dropped = true;
        for (int document : m_shared->checking)
            busy.push_back(document >= 0);
        m_shared->changed.notify_all();
    }
    // A thread waiting for work ends at once, and is waited for so that nothing of the run is
    // left behind it; one still checking (a run cancelled) is not.
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (!m_threads[i].joinable())
            continue;
        if (busy[i])
            m_threads[i].detach();
        else
            m_threads[i].join();
    }
}

void DocumentQueue::startWorker()
{
    const int worker = int(m_threads.size());
    m_shared->checking.push_back(-1);
    // Counted before the thread exists, so that nobody sees no work while it starts.
    m_threads.emplace_back(
        [shared = m_shared, worker, token = std::make_unique<DetachedWork::Token>()]() mutable {
            work(shared, worker);
            // The check's context may go with the last owner, inside Xerces: before the token.
            shared.reset();
            token.reset();
        });
}

void DocumentQueue::work(const std::shared_ptr<Shared>& shared, int worker)
{
    Shared& s = *shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.changed.wait(lock,
                       [&s] { return s.dropped || s.mayStart() || s.started >= s.files.size(); });
        if (s.dropped || s.started >= s.files.size())
            return;
        const int index = s.started++;
        Slot& slot = s.states[size_t(index)];
        slot.state = Slot::Checking;
        slot.started = Clock::now();
        s.checking[size_t(worker)] = index;
        lock.unlock();

        std::optional<DocumentOutcome> outcome;
        std::exception_ptr failure;
        try {
            outcome = s.check(s.files.at(index));
        } catch (...) {
            failure = std::current_exception();
        }

        lock.lock();
        if (slot.state != Slot::Checking)
            return; // given up on: this thread has left the pool, and its place is taken
        s.checking[size_t(worker)] = -1;
        slot.state = Slot::Done;
        slot.outcome = std::move(outcome);
        slot.failure = failure;
        s.changed.notify_all();
    }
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
    // Room for one more document ahead.
    m_shared->changed.notify_all();
    if (next.failure)
        std::rethrow_exception(std::exchange(next.failure, nullptr));
    DocumentOutcome outcome = std::move(*next.outcome);
    next.outcome.reset();
    return outcome;
}

void DocumentQueue::abandonNext()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    const int index = m_shared->taken;
    Slot& next = m_shared->states.at(size_t(index));
    if (next.state == Slot::Checking) {
        for (size_t worker = 0; worker < m_shared->checking.size(); ++worker) {
            if (m_shared->checking[worker] != index)
                continue;
            m_shared->checking[worker] = -1;
            m_threads[worker].detach();
            startWorker();
            break;
        }
    }
    next.state = Slot::Abandoned;
    ++m_shared->taken;
    m_shared->changed.notify_all();
}
