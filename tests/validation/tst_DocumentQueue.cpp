#include "../ThreadsAtOnce.h"
#include "DetachedWorkTestMain.h"
#include "validation/DocumentQueue.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A check that can be held at a document until the test lets it go, as a schema pattern that
// backtracks for hours holds a real one.
class Gate
{
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waitForWaiter(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_waiting > 0; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

// What the checks saw: how many of them were the first on their thread, and how many ran at
// once. (Thread ids would not tell: a new thread may get the id of one that has ended.)
struct Record
{
    void enter()
    {
        thread_local int checksOnThisThread = 0;
        std::lock_guard<std::mutex> lock(mutex);
        if (checksOnThisThread++ == 0)
            ++threads;
        mostAtOnce = std::max(mostAtOnce, ++atOnce);
    }
    void leave()
    {
        std::lock_guard<std::mutex> lock(mutex);
        --atOnce;
    }

    std::mutex mutex;
    int threads = 0;
    int atOnce = 0;
    int mostAtOnce = 0;
};

QStringList names(int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("doc%1.xml").arg(i);
    return files;
}

DocumentOutcome outcomeOf(const QString& file)
{
    DocumentOutcome outcome;
    outcome.report.filename = file;
    return outcome;
}

} // namespace

// The queue of a run's checks: outcomes in document order, a pool of threads the size of the
// jobs however many documents there are, and a stuck check given up on without holding up the
// rest or the end of the queue.
class tst_DocumentQueue : public QObject
{
    Q_OBJECT

private slots:
    void outcomesInOrderOnThePool_data();
    void outcomesInOrderOnThePool();
    void failureGoesToTheReader();
    void stuckCheckGivenUpAndReplaced();
    void droppedWhileChecking();
    void cleanup();
};

void tst_DocumentQueue::cleanup()
{
    // Every check of a test ends before the next test, once its gate is open.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 30000);
}

void tst_DocumentQueue::outcomesInOrderOnThePool_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("jobs");
    QTest::newRow("one job") << 50 << 1;
    QTest::newRow("two jobs") << 200 << 2;
    QTest::newRow("more jobs than documents") << 3 << 8;
}

void tst_DocumentQueue::outcomesInOrderOnThePool()
{
    QFETCH(int, documents);
    QFETCH(int, jobs);
    Record record;
    const QStringList files = names(documents);
    {
        DocumentQueue queue(files, jobs, [&record](const QString& file) {
            record.enter();
            // Documents of unequal cost, so that later ones are done before earlier ones.
            std::this_thread::sleep_for(std::chrono::microseconds(file.size() % 3 * 300));
            record.leave();
            return outcomeOf(file);
        });
        for (const QString& file : files) {
            while (!queue.waitForNext(10ms)) {
            }
            QCOMPARE(queue.takeNext().report.filename, file);
        }
    }
    QVERIFY(record.threads <= std::min(jobs, documents));
    QVERIFY(record.mostAtOnce <= jobs);
}

void tst_DocumentQueue::failureGoesToTheReader()
{
    DocumentQueue queue(names(3), 2, [](const QString& file) {
        if (file == QLatin1String("doc1.xml"))
            throw std::runtime_error("broken");
        return outcomeOf(file);
    });
    QCOMPARE(queue.takeNext().report.filename, QStringLiteral("doc0.xml"));
    QVERIFY_EXCEPTION_THROWN(queue.takeNext(), std::runtime_error);
    QCOMPARE(queue.takeNext().report.filename, QStringLiteral("doc2.xml"));
}

void tst_DocumentQueue::stuckCheckGivenUpAndReplaced()
{
    constexpr int jobs = 2;
    // Owned by the checks too: the stuck one may still be at it when the test is over.
    const auto gate = std::make_shared<Gate>();
    const auto release = qScopeGuard([gate] { gate->open(); });
    Record record;
    const QStringList files = names(20);
    {
        DocumentQueue queue(files, jobs, [gate, &record](const QString& file) {
            if (file == QLatin1String("doc3.xml")) {
                gate->wait();
                return outcomeOf(file);
            }
            record.enter();
            record.leave();
            return outcomeOf(file);
        });
        for (int i = 0; i < 3; ++i)
            QCOMPARE(queue.takeNext().report.filename, files.at(i));
        QVERIFY(gate->waitForWaiter(10s));
        QVERIFY(!queue.waitForNext(50ms));
        QVERIFY(queue.nextCheckedFor() > 0ms);
        queue.abandonNext();
        // The rest is checked by the full number of jobs, the stuck one not among them.
        for (int i = 4; i < files.size(); ++i)
            QCOMPARE(queue.takeNext().report.filename, files.at(i));
        QVERIFY(!DetachedWork::none());
    }
    QVERIFY(record.mostAtOnce <= jobs);
    // The pool's own threads and the one that replaced the stuck one.
    QVERIFY(record.threads <= jobs + 1);
}

void tst_DocumentQueue::droppedWhileChecking()
{
    const auto gate = std::make_shared<Gate>();
    const auto release = qScopeGuard([gate] { gate->open(); });
    auto queue = std::make_unique<DocumentQueue>(names(10), 2, [gate](const QString& file) {
        gate->wait();
        return outcomeOf(file);
    });
    QVERIFY(gate->waitForWaiter(10s));
    // The queue goes at once, without waiting for the checks under way.
    std::atomic<bool> gone{false};
    std::thread dropping([&] {
        queue.reset();
        gone = true;
    });
    const bool goneInTime = QTest::qWaitFor([&gone] { return gone.load(); }, 10000);
    gate->open();
    dropping.join();
    QVERIFY(goneInTime);
}

ZV_DETACHED_WORK_TEST_MAIN(tst_DocumentQueue)
#include "tst_DocumentQueue.moc"
