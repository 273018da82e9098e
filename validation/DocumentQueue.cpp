#include "DocumentQueue.h"

namespace {

// Enough documents ahead to keep every job busy, few enough that memory stays flat.
constexpr int lookAheadPerJob = 4;

} // namespace

DocumentQueue::DocumentQueue(QStringList files, int jobs, Check check)
    : m_files(std::move(files))
    , m_jobs(qBound(1, jobs, maxJobs))
    , m_check(std::move(check))
{
    if (m_jobs > 1) {
        m_pool.setMaxThreadCount(m_jobs);
        // Parsers are large; threads that sit idle between runs need not keep theirs.
        m_pool.setExpiryTimeout(1000);
        scheduleAhead();
    }
}

DocumentQueue::~DocumentQueue()
{
    m_dropped->store(true);
    m_pool.waitForDone();
}

DocumentOutcome DocumentQueue::takeNext()
{
    const QString& file = m_files.at(m_taken++);
    if (m_jobs == 1)
        return m_check(file);
    std::future<DocumentOutcome> next = std::move(m_ahead.front());
    m_ahead.pop_front();
    scheduleAhead();
    return next.get();
}

void DocumentQueue::scheduleAhead()
{
    while (m_scheduled < m_files.size() && m_scheduled < m_taken + m_jobs * lookAheadPerJob) {
        auto task = std::make_shared<std::packaged_task<DocumentOutcome()>>(
            [check = m_check, file = m_files.at(m_scheduled), dropped = m_dropped] {
                return dropped->load() ? DocumentOutcome() : check(file);
            });
        m_ahead.push_back(task->get_future());
        m_pool.start(QRunnable::create([task] { (*task)(); }));
        ++m_scheduled;
    }
}
