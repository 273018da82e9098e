#include "DetachedWorkTestMain.h"
#include "TestDocuments.h"
#include "app/ProgressText.h"
#include "app/XmlComponent.h"
#include "validation/DetachedWork.h"
#include "validation/DiagnosticRule.h"
#include "validation/Verdict.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// The controller with its real worker thread: what the scene sees of a run.
class tst_XmlComponent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void progressAndSignalOrder();
    void progressText_data();
    void progressText();
    void emptyRun();
    void cancelKeepsTheCheckedDocuments_data();
    void cancelKeepsTheCheckedDocuments();
    void runRightAfterACancel();
    void structureErrorMessageFollowsCompletion_data();
    void structureErrorMessageFollowsCompletion();
    void resetAndSecondRunDuringARun();
    void schemaFolderChangeDuringARun();
    void clearResultsKeepsTheWorker();
    void recheckReplacesTheChangedReports();
    void runDuringARecheckDropsIt();
    void shutdownDuringARun();
    void cancelAndRunAgainDuringAStuckCheck();
    void stuckCheckIsReportedAtTheLimit();
    void shutdownDuringAStuckCheck();
    void cancelOfARunWaitingForACancel();
    void lostSchemaFolder_data();
    void lostSchemaFolder();

private:
    // A controller for the schema whose pattern backtracks, with the given time limit.
    static std::unique_ptr<XmlComponent> backtrackingComponent(int timeLimitMs);

    QStringList documents(int count) const;

    TestDocuments m_docs;
    QString m_valid;
};

namespace {

// Records the controller's signals in the order they arrive.
class Recorder
{
public:
    explicit Recorder(XmlComponent& component)
    {
        QObject::connect(&component, &XmlComponent::validationStarted,
                         [this](int n) { events << QStringLiteral("started %1").arg(n); });
        QObject::connect(&component, &XmlComponent::errorsForFile,
                         [this](const FileValidationReport& report) {
                             events << QStringLiteral("report");
                             reports << report;
                         });
        QObject::connect(&component, &XmlComponent::validationProgressChanged,
                         [this](double value) { progress << value; });
        QObject::connect(&component, &XmlComponent::validationComplete,
                         [this, &component](const QVector<Finding>&) {
                             events << QStringLiteral("complete");
                             for (const FileValidationReport& report : component.currentReports())
                                 summary << Verdict::sentence(report, component.runKinds());
                         });
        QObject::connect(&component, &XmlComponent::error, [this](const QString& text) {
            events << QStringLiteral("error: ") + text;
        });
        QObject::connect(&component, &XmlComponent::validationStopped,
                         [this](int checked, int total) {
                             events << QStringLiteral("stopped %1 of %2").arg(checked).arg(total);
                         });
    }

    bool waitForComplete(int timeout = 20000)
    {
        return QTest::qWaitFor([this] { return events.contains(QStringLiteral("complete")); },
                               timeout);
    }

    QStringList events;
    QVector<FileValidationReport> reports;
    QVector<double> progress;
    QStringList summary;
};

} // namespace

void tst_XmlComponent::initTestCase()
{
    m_valid = m_docs.write(QStringLiteral("valid.xml"), TestDocuments::dmodule("doc.xsd"));
}

QStringList tst_XmlComponent::documents(int count) const
{
    return QVector<QString>(count, m_valid).toList();
}

void tst_XmlComponent::progressAndSignalOrder()
{
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    QSignalSpy hasResults(&component, &XmlComponent::hasResultsChanged);
    component.reset();
    component.runValidation(documents(3));

    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.events, (QStringList{"started 3", "report", "report", "report", "complete"}));
    // Shown at the start, at the first report, then a few times a second, and at the end.
    QVERIFY(recorder.progress.size() >= 3 && recorder.progress.size() <= 5);
    QCOMPARE(recorder.progress.first(), 0.0);
    QVERIFY(qFuzzyCompare(recorder.progress.at(1), 1.0 / 3));
    QVERIFY(std::is_sorted(recorder.progress.cbegin(), recorder.progress.cend()));
    QCOMPARE(recorder.progress.last(), 1.0); // exactly, whatever the sum came to
    QCOMPARE(component.validationProgress(), 1.0);
    QVERIFY(component.hasResults());
    QCOMPARE(hasResults.last().first().toBool(), true);
    QVERIFY(!component.reportSaved());
    QCOMPARE(component.currentReports().size(), 3);
    QCOMPARE(recorder.summary.size(), 3);
    // What the progress popup said last: all done, no time left to tell.
    QVERIFY2(component.progressText().startsWith(QStringLiteral("Проверено 3 из 3 · прошло ")),
             qPrintable(component.progressText()));
    QVERIFY(!component.progressText().contains(QStringLiteral("осталось")));
}

void tst_XmlComponent::progressText_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing done yet") << 0 << 10 << qint64(400) << "Проверено 0 из 10 · прошло 0 с";
    QTest::newRow("too few for a pace")
        << 2 << 10 << qint64(9000) << "Проверено 2 из 10 · прошло 9 с";
    QTest::newRow("time left from the pace")
        << 3 << 10 << qint64(6000) << "Проверено 3 из 10 · прошло 6 с · осталось ≈ 14 с";
    QTest::newRow("time left rounded up")
        << 4 << 5 << qint64(1000) << "Проверено 4 из 5 · прошло 1 с · осталось ≈ 1 с";
    QTest::newRow("minutes and seconds")
        << 100 << 250 << qint64(61500) << "Проверено 100 из 250 · прошло 1:01 · осталось ≈ 1:33";
    QTest::newRow("thousands apart") << 1500 << 12000 << qint64(59999)
                                     << "Проверено 1 500 из 12 000 · прошло 59 с · осталось ≈ 7:00";
    QTest::newRow("all done") << 10 << 10 << qint64(125000) << "Проверено 10 из 10 · прошло 2:05";
}

void tst_XmlComponent::progressText()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);

    // The Russian locale puts a no-break space between thousands.
    QCOMPARE(ProgressText::ofRun(done, total, elapsedMs).replace(QChar(0xa0), QLatin1Char(' ')),
             text);
}

void tst_XmlComponent::emptyRun()
{
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    component.reset();
    component.runValidation({});
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.events, (QStringList{"started 0", "complete"}));
    QCOMPARE(recorder.progress, (QVector<double>{0.0, 1.0}));
    QVERIFY(recorder.summary.isEmpty());
}

void tst_XmlComponent::cancelKeepsTheCheckedDocuments_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("businessRules");
    QTest::newRow("before the second") << 2 << false;
    QTest::newRow("before the fifth") << 5 << false;
    QTest::newRow("before the fifth, business rules too") << 5 << true;
}

// Stopping a run keeps what it found: the documents checked keep their reports, the rest are
// reported as not checked by each of the run's checks, neither conforming nor failing, and the
// results are there to be saved. Reports the worker sent after the stop are not taken.
void tst_XmlComponent::cancelKeepsTheCheckedDocuments()
{
    QFETCH(int, k);
    QFETCH(bool, businessRules);
    const int count = 8;
    XmlComponent component(TestDocuments::schemaDir());
    component.setCheck(QStringLiteral("rules"), businessRules, {});
    const QStringList kinds =
        businessRules ? QStringList{"schema", "rules"} : QStringList{"schema"};
    Recorder recorder(component);
    const auto cancelling = connect(&component, &XmlComponent::errorsForFile, &component, [&] {
        if (recorder.reports.size() == k - 1)
            component.cancelValidation();
    });
    component.reset();
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << m_docs.write(QStringLiteral("stop/%1.xml").arg(i),
                              TestDocuments::dmodule("doc.xsd"));
    component.runValidation(files);
    QTRY_VERIFY(recorder.events.contains(QStringLiteral("stopped %1 of %2").arg(k - 1).arg(count)));
    disconnect(cancelling);

    QVERIFY(component.hasResults());
    QVERIFY(!component.reportSaved());
    const QVector<FileValidationReport>& reports = component.currentReports();
    QCOMPARE(reports.size(), count);
    for (int i = 0; i < count; ++i) {
        const FileValidationReport& report = reports.at(i);
        QCOMPARE(report.filename, files.at(i));
        QCOMPARE(recorder.reports.at(i).filename, files.at(i));
        QStringList ran;
        for (const FileValidationReport::CheckRun& run : report.checks)
            ran << run.check;
        QCOMPARE(ran, kinds);
        if (i < k - 1) {
            QVERIFY2(report.conforms(), qPrintable(report.filename));
            continue;
        }
        QVERIFY(!report.conforms());
        QVERIFY(!report.fails());
        QVERIFY(report.notCheckable());
        QVERIFY(report.findings.isEmpty());
        for (const QString& kind : kinds) {
            QCOMPARE(report.status(kind), FileValidationReport::Status::NotChecked);
            QCOMPARE(report.checkRun(kind)->reason, XmlComponent::stoppedReason());
        }
        QCOMPARE(Verdict::sentence(report, component.runKinds()), XmlComponent::stoppedReason());
    }

    // The next run is reported in full, and nothing of the stopped one comes in between: the
    // worker takes the stop before the new run.
    component.reset();
    component.runValidation(documents(2));
    QVERIFY(recorder.waitForComplete());
    QStringList expected{QStringLiteral("started %1").arg(count)};
    for (int i = 0; i < count; ++i)
        expected << QStringLiteral("report");
    expected << QStringLiteral("stopped %1 of %2").arg(k - 1).arg(count)
             << QStringLiteral("started 2") << QStringLiteral("report") << QStringLiteral("report")
             << QStringLiteral("complete");
    QCOMPARE(recorder.events, expected);
    QCOMPARE(component.currentReports().size(), 2);
}

// As with Esc and then F5 at once: the new run is asked for before the worker has seen the
// cancel, and is checked in full all the same.
void tst_XmlComponent::runRightAfterACancel()
{
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    int takenBeforeCancel = -1;
    connect(&component, &XmlComponent::errorsForFile, &component, [&] {
        if (takenBeforeCancel >= 0)
            return;
        takenBeforeCancel = 0;
        QMetaObject::invokeMethod(
            &component,
            [&] {
                takenBeforeCancel = recorder.reports.size();
                component.cancelValidation();
                component.reset();
                component.runValidation(documents(2));
            },
            Qt::QueuedConnection);
    });
    const int count = 4 * XmlComponent::maxReportsInFlight;
    component.reset();
    component.runValidation(documents(count));
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.events.filter(QStringLiteral("error")), QStringList());
    QCOMPARE(recorder.summary.size(), 2);
    QCOMPARE(component.currentReports().size(), 2);
    // The stopped run's documents after those taken are reported as not checked, once.
    QCOMPARE(recorder.reports.size(), count + 2);
    for (int i = 0; i < count; ++i)
        QCOMPARE(recorder.reports.at(i).notCheckable(), i >= takenBeforeCancel);
    QCOMPARE(recorder.progress.last(), 1.0);
}

void tst_XmlComponent::structureErrorMessageFollowsCompletion_data()
{
    QTest::addColumn<bool>("keepsReports");
    QTest::newRow("reports kept for the window") << true;
    // The command line: every report is handed on and none is held for the end of the run.
    QTest::newRow("reports only handed on") << false;
}

void tst_XmlComponent::structureErrorMessageFollowsCompletion()
{
    QFETCH(bool, keepsReports);
    const QString broken = m_docs.write(QStringLiteral("broken.xml"), "<dmodule>");
    XmlComponent component(TestDocuments::schemaDir());
    component.setKeepsReports(keepsReports);
    Recorder recorder(component);
    component.reset();
    component.runValidation({broken, m_valid});
    QVERIFY(recorder.waitForComplete());
    QTRY_COMPARE(recorder.events.size(), 5);
    QCOMPARE(recorder.events.at(3), QStringLiteral("complete"));
    QCOMPARE(recorder.events.at(4),
             QStringLiteral("error: Некоторые документы не соответствуют спецификации XML и не "
                            "могут быть корректно проверены на соответствие схеме данных"));
    QCOMPARE(recorder.reports.size(), 2);
    QVERIFY(recorder.reports.first().xmlStructureError);
    QCOMPARE(component.currentReports().size(), keepsReports ? 2 : 0);
}

void tst_XmlComponent::resetAndSecondRunDuringARun()
{
    // Long enough that the worker is still at it when the restart arrives: it cannot run more
    // than maxReportsInFlight reports ahead of this thread.
    const int count = 4 * XmlComponent::maxReportsInFlight;
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    int takenBeforeRestart = -1;
    int progressBeforeRestart = -1;
    connect(&component, &XmlComponent::errorsForFile, &component, [&] {
        // As the user would: after the first report has been handled.
        if (takenBeforeRestart < 0) {
            takenBeforeRestart = 0;
            QMetaObject::invokeMethod(
                &component,
                [&] {
                    takenBeforeRestart = recorder.reports.size();
                    progressBeforeRestart = recorder.progress.size();
                    component.reset();
                    component.runValidation(documents(2));
                },
                Qt::QueuedConnection);
        }
    });
    component.reset();
    component.runValidation(documents(count));
    QVERIFY(recorder.waitForComplete());

    // The first run goes on; the reports after the restart count into the fresh list and
    // progress.
    QVERIFY(takenBeforeRestart < count);
    QCOMPARE(recorder.reports.size(), count);
    QCOMPARE(component.currentReports().size(), count - takenBeforeRestart);
    QVERIFY(recorder.events.contains(QStringLiteral("error: Ошибка запуска валидации")));
    QCOMPARE(recorder.summary.size(), count - takenBeforeRestart);
    // Restarted with the increment 1/2: what is shown of the reports after the restart counts
    // them by halves, up to the first run's last report.
    QCOMPARE(recorder.progress.at(progressBeforeRestart), 0.0);
    for (int i = progressBeforeRestart + 1; i < recorder.progress.size() - 1; ++i) {
        const double halves = recorder.progress.at(i) * 2;
        QVERIFY2(qFuzzyCompare(halves, std::round(halves)) && halves >= 1 &&
                     halves <= count - takenBeforeRestart + 0.5,
                 qPrintable(QString::number(recorder.progress.at(i))));
    }
    QCOMPARE(recorder.progress.last(), 1.0);
}

void tst_XmlComponent::schemaFolderChangeDuringARun()
{
    const QString otherDir = m_docs.dir() + QStringLiteral("/пустые схемы");
    QDir().mkpath(otherDir);
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    connect(&component, &XmlComponent::errorsForFile, &component, [&] {
        if (recorder.reports.size() == 1)
            component.setSchemaDir(otherDir, SchemaSource::Local);
    });
    component.reset();
    component.runValidation(documents(3));
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(component.schemaDir(), otherDir);
    for (const FileValidationReport& report : recorder.reports)
        QVERIFY2(report.findings.isEmpty(), "the run keeps the folder it started with");

    // The next run takes the new folder, where the schema is not found.
    recorder.events.clear();
    recorder.reports.clear();
    component.reset();
    component.runValidation(documents(1));
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.reports.first().findings.first().getMsg(),
             QStringLiteral("Не удалось найти схему doc.xsd"));
    QCOMPARE(recorder.reports.first().schemaSource, SchemaSource::Local);
}

void tst_XmlComponent::clearResultsKeepsTheWorker()
{
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    component.reset();
    component.runValidation(documents(1));
    QVERIFY(recorder.waitForComplete());
    QVERIFY(!component.reportSaved());
    component.clearResults();
    QVERIFY(!component.hasResults());
    QVERIFY(component.reportSaved());
    QVERIFY(component.currentReports().isEmpty());
    QVERIFY(XmlComponent::directoryHasSchemas(TestDocuments::schemaDir()));
    QVERIFY(!XmlComponent::directoryHasSchemas(m_docs.dir()));
}

// A document of the results checked again after it changed: its report is replaced in its
// place, the others stay, and documents outside the results are not checked.
void tst_XmlComponent::recheckReplacesTheChangedReports()
{
    const QString first =
        m_docs.write(QStringLiteral("first.xml"), TestDocuments::dmodule("doc.xsd"));
    const QString second =
        m_docs.write(QStringLiteral("second.xml"), TestDocuments::dmodule("doc.xsd"));
    const QString outside =
        m_docs.write(QStringLiteral("outside.xml"), TestDocuments::dmodule("doc.xsd"));
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    component.runValidation({first, second});
    QVERIFY(recorder.waitForComplete());
    QVERIFY(component.currentReports().at(1).conforms());

    QSignalSpy replaced(&component, &XmlComponent::reportReplaced);
    QSignalSpy rechecked(&component, &XmlComponent::documentsRechecked);
    m_docs.write(QStringLiteral("second.xml"),
                 TestDocuments::dmodule("doc.xsd", QStringLiteral("<unknown/>")));
    component.recheck({second, outside});
    QVERIFY(rechecked.wait(20000));
    QCOMPARE(rechecked.first().first().toStringList(), QStringList{second});
    QCOMPARE(replaced.size(), 1);
    const auto report = replaced.first().first().value<FileValidationReport>();
    QCOMPARE(report.filename, second);
    QVERIFY(!report.conforms());

    QCOMPARE(component.currentReports().size(), 2);
    QCOMPARE(component.currentReports().at(0).filename, first);
    QVERIFY(component.currentReports().at(0).conforms());
    QCOMPARE(component.currentReports().at(1).filename, second);
    QVERIFY(!component.currentReports().at(1).conforms());
    // The results differ from what was shown when the run ended.
    QVERIFY(!component.reportSaved());
    // Neither a new run nor its progress: the popup stays closed.
    QCOMPARE(recorder.events.count(QStringLiteral("started 2")), 1);
    QCOMPARE(recorder.events.filter(QStringLiteral("started")).size(), 1);
}

// New documents chosen while a re-check is under way: its reports must not land among the new
// run's, and the new run must not be refused because the worker was busy.
void tst_XmlComponent::runDuringARecheckDropsIt()
{
    auto component = backtrackingComponent(60000);
    Recorder recorder(*component);
    const QString quick =
        m_docs.write(QStringLiteral("quick.xml"), TestDocuments::backtrackingModule("aac"));
    const QString slow =
        m_docs.write(QStringLiteral("slow.xml"), TestDocuments::backtrackingModule("aac"));
    component->runValidation({quick, slow});
    QVERIFY(recorder.waitForComplete());

    QSignalSpy replaced(component.get(), &XmlComponent::reportReplaced);
    m_docs.write(QStringLiteral("slow.xml"),
                 TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));
    component->recheck({slow});
    // As the window does when new documents are chosen.
    component->clearResults();
    recorder.events.clear();
    component->runValidation({quick});
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.events.filter(QStringLiteral("error")), QStringList());
    QCOMPARE(component->currentReports().size(), 1);
    QCOMPARE(component->currentReports().first().filename, quick);
    QVERIFY(component->currentReports().first().conforms());
    QVERIFY(replaced.isEmpty());
}

// Closing the program mid-run: the worker may be blocked on a report nobody will take.
void tst_XmlComponent::shutdownDuringARun()
{
    auto* component = new XmlComponent(TestDocuments::schemaDir());
    int reports = 0;
    connect(component, &XmlComponent::errorsForFile, [&reports] { ++reports; });
    component->reset();
    component->runValidation(documents(1000));
    QTRY_VERIFY(reports > 0);
    delete component; // must neither hang nor crash
    QVERIFY(reports < 1000);
}

std::unique_ptr<XmlComponent> tst_XmlComponent::backtrackingComponent(int timeLimitMs)
{
    auto component = std::make_unique<XmlComponent>(TestDocuments::backtrackingSchemaDir());
    ValidationOptions options;
    options.timeLimitMs = timeLimitMs;
    component->setValidationOptions(options);
    return component;
}

// The check of a document that takes far longer than anyone waits cannot be stopped: the
// user's cancel returns at once all the same, and the next run does not wait for it.
void tst_XmlComponent::cancelAndRunAgainDuringAStuckCheck()
{
    const QString stuck =
        m_docs.write(QStringLiteral("stuck.xml"),
                     TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));
    const QString good =
        m_docs.write(QStringLiteral("good.xml"), TestDocuments::backtrackingModule("aac"));
    const auto component = backtrackingComponent(60 * 1000);
    Recorder recorder(*component);
    // Checks given up on by earlier tests have ended, so the one under way is this test's.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 120000);
    component->reset();
    component->runValidation({stuck, good});
    QTRY_VERIFY_WITH_TIMEOUT(!DetachedWork::none(), 60000);

    component->cancelValidation();
    component->reset();
    component->runValidation({good});
    QVERIFY(recorder.waitForComplete(60000));
    // Still running: the new run really did not wait for it.
    QVERIFY(!DetachedWork::none());
    QCOMPARE(recorder.summary, QStringList{"Файл good.xml соответствует схеме"});
    QCOMPARE(component->currentReports().size(), 1);
    QCOMPARE(recorder.events.filter(QStringLiteral("error")), QStringList());
}

void tst_XmlComponent::stuckCheckIsReportedAtTheLimit()
{
    const QString stuck =
        m_docs.write(QStringLiteral("stuck.xml"),
                     TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));
    const QString good =
        m_docs.write(QStringLiteral("good.xml"), TestDocuments::backtrackingModule("aac"));
    const auto component = backtrackingComponent(1000);
    Recorder recorder(*component);
    component->reset();
    component->runValidation({stuck, good});
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(recorder.events, (QStringList{"started 2", "report", "report", "complete"}));
    QCOMPARE(recorder.progress.last(), 1.0);
    QVERIFY(component->hasResults());
    const FileValidationReport& overTime = component->currentReports().first();
    QVERIFY(!overTime.conforms());
    QCOMPARE(overTime.findings.first().getRule(),
             QString::fromLatin1(DiagnosticRule::checkTimeout));
    QCOMPARE(overTime.findings.first().getMsg(),
             QStringLiteral("Проверка документа прервана: она шла дольше 1 с"));
    QVERIFY(component->currentReports().at(1).conforms());
}

// Closing the window while a check is stuck: the controller lets go of it at once.
void tst_XmlComponent::shutdownDuringAStuckCheck()
{
    const QString stuck =
        m_docs.write(QStringLiteral("stuck.xml"),
                     TestDocuments::backtrackingModule(TestDocuments::stuckForSeconds()));
    auto component = backtrackingComponent(60 * 1000);
    // Checks given up on by earlier tests have ended, so the one under way is this test's.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 120000);
    component->reset();
    component->runValidation({stuck});
    QTRY_VERIFY_WITH_TIMEOUT(!DetachedWork::none(), 60000);
    component.reset();
    // The check goes on without the controller, which did not wait for it to end.
    QVERIFY(!DetachedWork::none());
}

// Esc, F5 and Esc again faster than the worker answers: the second run never starts behind the
// user's back, and the next one is checked in full.
void tst_XmlComponent::cancelOfARunWaitingForACancel()
{
    XmlComponent component(TestDocuments::schemaDir());
    Recorder recorder(component);
    component.reset();
    component.runValidation(documents(4 * XmlComponent::maxReportsInFlight));
    component.cancelValidation();
    component.reset();
    component.runValidation(documents(3));
    component.cancelValidation();

    component.reset();
    component.runValidation(documents(2));
    QVERIFY(recorder.waitForComplete());
    // A run of three started behind the user's back would have completed first.
    QCOMPARE(recorder.events.count(QStringLiteral("complete")), 1);
    QCOMPARE(recorder.summary.size(), 2);
    QCOMPARE(component.currentReports().size(), 2);
}

void tst_XmlComponent::lostSchemaFolder_data()
{
    QTest::addColumn<QString>("removed"); // "folder", "schemas" or nothing
    QTest::addColumn<QString>("message"); // {dir} for the folder
    QTest::newRow("folder deleted")
        << "folder"
        << "Папка схем {dir} больше не существует. Выбран стандартный набор схем.";
    QTest::newRow("schemas deleted")
        << "schemas"
        << "В папке схем {dir} больше нет схем XSD. Выбран стандартный набор схем.";
    QTest::newRow("still there") << ""
                                 << "";
}

// The user's schema folder deleted after it was chosen: said before the run, and the default
// set is asked for, instead of every document saying its schema is missing.
void tst_XmlComponent::lostSchemaFolder()
{
    QFETCH(QString, removed);
    QFETCH(QString, message);
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("Мои схемы"));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::copy(TestDocuments::schemaDir() + QStringLiteral("/doc.xsd"),
                        dir + QStringLiteral("/doc.xsd")));
    XmlComponent component;
    component.setSchemaDir(dir, SchemaSource::Local);
    if (removed == QLatin1String("folder"))
        QVERIFY(QDir(dir).removeRecursively());
    else if (removed == QLatin1String("schemas"))
        QVERIFY(QFile::remove(dir + QStringLiteral("/doc.xsd")));

    QSignalSpy errors(&component, &XmlComponent::error);
    QSignalSpy lost(&component, &XmlComponent::schemaDirLost);
    QCOMPARE(component.verifySchemaDir(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(errors.size(), 0);
        QCOMPARE(lost.size(), 0);
        return;
    }
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QString(message).replace("{dir}", dir));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.first().first().toString(), dir);

    // Pressed "Проверить" all the same: the run is preceded by the same message.
    Recorder recorder(component);
    component.reset();
    component.runValidation({m_valid});
    QVERIFY(recorder.waitForComplete());
    QCOMPARE(errors.size(), 2);
    QCOMPARE(lost.size(), 2);
}

ZV_DETACHED_WORK_TEST_MAIN(tst_XmlComponent)
#include "tst_XmlComponent.moc"
