#pragma once

#include "DocumentOutcome.h"

#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>

// Checks the documents of a run a little ahead of the reader on a pool of threads and hands
// the outcomes back strictly in document order. With one job nothing runs ahead: each
// document is checked on the calling thread when it is taken.
class DocumentQueue
{
public:
    using Check = std::function<DocumentOutcome(const QString& file)>;

    // More jobs than this are not used: each holds a parser and its schemas, and the
    // look-ahead grows with them.
    static constexpr int maxJobs = 256;

    DocumentQueue(QStringList files, int jobs, Check check);
    // Drops the documents not yet started and waits for those being checked.
    ~DocumentQueue();
    DocumentQueue(const DocumentQueue&) = delete;
    DocumentQueue& operator=(const DocumentQueue&) = delete;

    // The outcome of the next document in order; call once per document.
    DocumentOutcome takeNext();

private:
    void scheduleAhead();

    const QStringList m_files;
    const int m_jobs;
    const Check m_check;
    int m_taken = 0;
    int m_scheduled = 0;
    std::deque<std::future<DocumentOutcome>> m_ahead;
    std::shared_ptr<std::atomic<bool>> m_dropped = std::make_shared<std::atomic<bool>>(false);
    QThreadPool m_pool;
};
