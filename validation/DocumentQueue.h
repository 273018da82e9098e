#pragma once

#include "DocumentOutcome.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Checks the documents of a run a little ahead of the reader on a pool of threads that lives as
// long as the queue, and hands the outcomes back strictly in document order. A check can
// neither be interrupted nor be trusted to end (a schema pattern may backtrack for hours), so
// the queue never waits for one unasked: a check given up on runs on unobserved on its thread,
// which leaves the pool and is replaced by a new one; its outcome goes nowhere. Everything a
// check reads must be owned by the check itself, for it may outlive the queue and whoever made
// it.
class DocumentQueue
{
public:
    using Check = std::function<DocumentOutcome(const QString& file)>;

    // More jobs than this are not used: each holds a parser and its schemas, and the
    // look-ahead grows with them.
    static constexpr int maxJobs = 256;

    DocumentQueue(QStringList files, int jobs, Check check);
    // Drops the documents not yet started, ends the idle threads and leaves those still
    // checking to finish unobserved.
    ~DocumentQueue();
    DocumentQueue(const DocumentQueue&) = delete;
    DocumentQueue& operator=(const DocumentQueue&) = delete;

    // Waits at most `wait` for the next document in order; true when its outcome is ready.
    bool waitForNext(std::chrono::milliseconds wait);
    // How long the next document has been checked so far; zero while it waits to start.
    std::chrono::milliseconds nextCheckedFor() const;
    // The outcome of the next document in order, once waitForNext() has said it is ready.
    DocumentOutcome takeNext();
    // Gives up on the next document: the thread checking it leaves the pool.
    void abandonNext();

private:
    struct Shared;
    // Called with the mutex held.
    void startWorker();
    static void work(const std::shared_ptr<Shared>& shared, int worker);

    std::shared_ptr<Shared> m_shared;
    // By worker number; a thread given up on is detached and its place left empty.
    std::vector<std::thread> m_threads;
};
