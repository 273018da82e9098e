#pragma once

#include "DocumentOutcome.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// Checks the documents of a run a little ahead of the reader, each on a thread of its own, and
// hands the outcomes back strictly in document order. A check can neither be interrupted nor
// be trusted to end (a schema pattern may backtrack for hours), so the queue never waits for
// one unasked: a check given up on runs on unobserved, its outcome goes nowhere, and the
// documents after it take its place. Everything a check reads must be owned by the check
// itself, for it may outlive the queue and whoever made it.
class DocumentQueue
{
public:
    using Check = std::function<DocumentOutcome(const QString& file)>;

    // More jobs than this are not used: each holds a parser and its schemas, and the
    // look-ahead grows with them.
    static constexpr int maxJobs = 256;

    DocumentQueue(QStringList files, int jobs, Check check);
    // Drops the documents not yet started and leaves those being checked to finish unobserved.
    ~DocumentQueue();
    DocumentQueue(const DocumentQueue&) = delete;
    DocumentQueue& operator=(const DocumentQueue&) = delete;

    // Waits at most `wait` for the next document in order; true when its outcome is ready.
    bool waitForNext(std::chrono::milliseconds wait);
    // How long the next document has been checked so far; zero while it waits to start.
    std::chrono::milliseconds nextCheckedFor() const;
    // The outcome of the next document in order, once waitForNext() has said it is ready.
    DocumentOutcome takeNext();
    // Gives up on the next document: its check is no longer counted as one of the jobs.
    void abandonNext();

private:
    struct Shared;
    static void startMore(const std::shared_ptr<Shared>& shared);
    static void check(std::shared_ptr<Shared> shared, int index);

    std::shared_ptr<Shared> m_shared;
};
