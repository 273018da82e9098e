// Responsiveness of the window with the real scene and back end: a run of many documents from
// "Проверить" to the last card placed, beside the batch mode on the same files; scrolling the
// cards; opening large documents at a diagnostic's line, as a click on the diagnostic does, until
// the marked row is shown. For each it prints the time and the longest stretch for which the
// window's thread could not handle events.
//
//   zorvane_bench_window [DOCUMENTS...]      default: 500 5000
//
// The window draws as the program's does, with OpenGL and its own render thread; with
// ZV_BENCH_SOFTWARE set it uses the software renderer instead, and with ZV_BENCH_HIDDEN set it
// is not shown, which tells the renderer's share.
#include "app/BackendSetup.h"
#include "app/XmlComponent.h"
#include "selection/FileChooserModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

#include <sys/resource.h>

namespace {

// The longest gap between ticks of a fast timer on the window's thread while it runs.
class BlockWatch
{
public:
    BlockWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            if (gap > m_longest) {
                m_longest = gap;
                m_longestEnd = m_run.elapsed();
            }
        });
    }
    void start()
    {
        m_longest = 0;
        m_longestEnd = 0;
        m_clock.start();
        m_run.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        if (m_clock.elapsed() > m_longest) {
            m_longest = m_clock.elapsed();
            m_longestEnd = m_run.elapsed();
        }
        return m_longest;
    }
    // When the longest block began, in seconds from start().
    double longestAt() const { return (m_longestEnd - m_longest) / 1000.0; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_run;
    qint64 m_longest = 0;
    qint64 m_longestEnd = 0;
};

// Runs an event loop over the events waiting, as the program's own loop runs: unlike
// processEvents() alone, it also deletes the objects let go of with deleteLater(), the cards a
// list view no longer shows among them.
void runEvents()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits in an event loop, as the program's own thread waits for its events, looking every few
// milliseconds: a loop that spins would take a core from the checking threads.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Whether the document view shows the row of the 1-based line, marked.
bool markedRowShown(QQuickItem* item, int line)
{
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == QLatin1String("errorLineBand") && child->isVisible() &&
            child->parentItem()->property("line").toInt() == line)
            return true;
        if (markedRowShown(child, line))
            return true;
    }
    return false;
}

// count documents copied from the samples, round robin, under names of their own.
QString makeDocuments(const QString& folder, int count)
{
    const QDir samples(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples"));
    const QStringList names = samples.entryList({QStringLiteral("*.xml")}, QDir::Files);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString name = names.at(i % names.size());
        QFile::copy(samples.filePath(name),
                    QDir(folder).filePath(
                        QStringLiteral("%1_%2").arg(i, 5, 10, QLatin1Char('0')).arg(name)));
    }
    return folder;
}

QString makeLargeDocument(const QString& path, int lines)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule>\n";
    for (int i = 2; i < lines - 1; ++i)
        out << "  <para id=\"p" << i << "\">Текст абзаца " << i << "</para>\n";
    out << "</dmodule>\n";
    return path;
}

// A copy of a sample data module with unknown elements enough for about `diagnostics`
// diagnostics, as a module written against another issue of the schemas has.
QString makeFaultyModule(const QString& folder, int diagnostics)
{
    QDir().mkpath(folder);
    QFile sample(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples/01_descript_valid.xml"));
    sample.open(QIODevice::ReadOnly);
    QByteArray text = sample.readAll();
    QByteArray unknown;
    // Each unknown element is one diagnostic; the first also breaks the content model.
    for (int i = 1; i < diagnostics; ++i)
        unknown += "      <bogusPara>Текст</bogusPara>\n";
    text.replace("</description>", unknown + "</description>");
    const QString path = QDir(folder).filePath(QStringLiteral("DMC-MANY-%1.XML").arg(diagnostics));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return folder;
}

double residentMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// The peak memory of the largest child process waited for so far.
double childrenPeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

QQuickItem* findCard(QQuickItem* root)
{
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->property("expanded").isValid() && child->property("errorCount").toInt() > 0)
            return child;
        if (QQuickItem* found = findCard(child))
            return found;
    }
    return nullptr;
}

// The peak memory since the last resetPeak(), of this process or of another one.
double peakMb(qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                         : QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct CommandLineRun
{
    double seconds = 0;
    double peakMb = 0;
};

// The batch mode on the folder: its time and, read while it runs, its peak memory.
CommandLineRun commandLine(const QString& folder)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ZV_PROGRAM), {QStringLiteral("--check"), folder});
    CommandLineRun run;
    while (!process.waitForFinished(20))
        run.peakMb = std::max(run.peakMb, peakMb(process.processId()));
    run.seconds = clock.elapsed() / 1000.0;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ZV_BENCH_SOFTWARE"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> counts;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        counts.append(argument.toInt());
    if (counts.isEmpty())
        counts = {500, 5000};

    loadBundledFonts();
    QQmlApplicationEngine engine;
    setupBackend(app, engine);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("appName"), QStringLiteral("Zorvane 1.0"));
    context->setContextProperty(QStringLiteral("appReleaseDate"), QString());
    context->setContextProperty(QStringLiteral("appVersion"), QString());
    auto* component = context->contextProperty("xmlComponent").value<XmlComponent*>();
    auto* model = context->contextProperty("validationErrorModel").value<QObject*>();
    auto* documents = context->contextProperty("xmlFileChooserModel").value<FileChooserModel*>();
    auto* schemas = context->contextProperty("xsdDirFileChooserModel").value<FileChooserModel*>();
    schemas->cd(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas"), QStringLiteral("xsd"));
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    if (qEnvironmentVariableIsSet("ZV_BENCH_HIDDEN"))
        window->hide();
    QQuickItem* root = window->contentItem();
    QObject* startButton = findItem(root, QStringLiteral("startValidationButton"));
    QQuickItem* results = findItem(root, QStringLiteral("resultsList"));
    QObject* errorView = findItem(root, QStringLiteral("errorView"));
    QQuickItem* documentView = findItem(root, QStringLiteral("xmlTextEdit"));
    if (!startButton || !results || !errorView || !documentView || !model)
        return 1;
    QTemporaryDir dir;
    BlockWatch watch;

    // First, while no other run has raised the window's peak memory: a card of a document
    // with thousands of diagnostics, opened and scrolled to its last diagnostic.
    out << "diagnostics  check s  open card ms  to the end ms  longest block ms  "
           "window peak MB (+ over start)  --check peak MB\n";
    for (int diagnostics : {5000, 200000}) {
        const QString folder =
            makeFaultyModule(dir.filePath(QStringLiteral("many%1").arg(diagnostics)), diagnostics);
        const double startMb = residentMb("VmRSS:");
        documents->cd(folder, QStringLiteral("xml"));
        component->clearResults();
        QElapsedTimer clock;
        clock.start();
        bool complete = false;
        const auto connection = QObject::connect(component, &XmlComponent::validationComplete,
                                                 [&complete] { complete = true; });
        QMetaObject::invokeMethod(startButton, "clicked");
        waitFor([&] { return complete; }, 600000);
        QObject::disconnect(connection);
        QQuickItem* card = nullptr;
        waitFor([&] { return (card = findCard(results)) != nullptr; }, 60000);
        const double checkSeconds = clock.elapsed() / 1000.0;
        if (!card) {
            out << "  no card with diagnostics\n";
            continue;
        }
        const int shownCount = card->property("errorCount").toInt();
        watch.start();
        clock.restart();
        card->setProperty("expanded", true);
        QQuickItem* list = nullptr;
        waitFor(
            [&] {
                return (list = findItem(card, QStringLiteral("diagnosticList"))) != nullptr &&
                       findItem(list, QStringLiteral("diagnosticText")) != nullptr;
            },
            60000);
        const qint64 openMs = clock.elapsed();
        clock.restart();
        if (list)
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
        waitFor([&] { return clock.elapsed() > 500; }, 1000);
        const qint64 endMs = clock.elapsed() - 500;
        const qint64 blocked = watch.stop();
        const double windowPeak = residentMb("VmHWM:");
        QProcess check;
        check.start(QStringLiteral(ZV_PROGRAM), {QStringLiteral("--check"), folder});
        check.waitForFinished(-1);
        out << QStringLiteral("%1  %2  %3  %4  %5  %6 (+%7)  %8\n")
                   .arg(shownCount, 11)
                   .arg(checkSeconds, 7, 'f', 2)
                   .arg(openMs, 12)
                   .arg(endMs, 13)
                   .arg(blocked, 16)
                   .arg(windowPeak, 14, 'f', 0)
                   .arg(windowPeak - startMb, 0, 'f', 0)
                   .arg(childrenPeakMb(), 15, 'f', 0);
        out.flush();
        card->setProperty("expanded", false);
    }

    out << "documents  window s  last card s  --check s  ratio  longest block ms (at s)  "
           "window peak MB (+ over start)  --check peak MB\n";
    for (int count : counts) {
        const QString folder = makeDocuments(dir.filePath(QString::number(count)), count);
        documents->cd(folder, QStringLiteral("xml"));
        component->clearResults();
        const double beforeMb = residentMb("VmRSS:");
        resetPeak();
        QElapsedTimer clock;
        watch.start();
        clock.start();
        int frames = 0;
        const auto frameCount =
            QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        QMetaObject::invokeMethod(startButton, "clicked");
        bool complete = false;
        const auto connection = QObject::connect(component, &XmlComponent::validationComplete,
                                                 [&complete] { complete = true; });
        waitFor([&] { return complete; }, 600000);
        const double windowSeconds = clock.elapsed() / 1000.0;
        waitFor([&] { return results->property("count").toInt() == count; }, 600000);
        const double lastCard = clock.elapsed() / 1000.0;
        const qint64 blocked = watch.stop();
        const double windowPeak = peakMb();
        QObject::disconnect(connection);
        QObject::disconnect(frameCount);
        const CommandLineRun cli = commandLine(folder);
        out << QStringLiteral("%1  %2  %3  %4  %5  %6 (%7)  %8 (+%9)  %10\n")
                   .arg(count, 9)
                   .arg(windowSeconds, 8, 'f', 2)
                   .arg(lastCard, 11, 'f', 2)
                   .arg(cli.seconds, 9, 'f', 2)
                   .arg(lastCard / cli.seconds, 5, 'f', 2)
                   .arg(blocked, 16)
                   .arg(watch.longestAt(), 0, 'f', 2)
                   .arg(windowPeak, 14, 'f', 0)
                   .arg(windowPeak - beforeMb, 0, 'f', 0)
                   .arg(cli.peakMb, 15, 'f', 0);
        out << QStringLiteral("  frames drawn during the run: %1\n").arg(frames);
        out.flush();

        // The structure message after the run would cover the list; scrolling is measured
        // with the list as the user sees it.
        watch.start();
        clock.restart();
        const qreal end = results->property("contentHeight").toReal();
        for (qreal y = 0; y < end; y += 300) {
            results->setProperty("contentY", y);
            runEvents();
        }
        out << QStringLiteral("  scrolling the %1 cards: %2 s, longest block %3 ms\n")
                   .arg(count)
                   .arg(clock.elapsed() / 1000.0, 0, 'f', 2)
                   .arg(watch.stop());
        out.flush();

        // What choosing new documents does: the cards and the reports go, and a while later
        // the memory they held is given back.
        const double afterRunMb = residentMb("VmRSS:");
        QMetaObject::invokeMethod(model, "reset");
        component->clearResults();
        engine.collectGarbage();
        clock.restart();
        waitFor([&] { return clock.elapsed() > XmlComponent::releaseDelayMs + 1000; },
                XmlComponent::releaseDelayMs + 2000);
        out << QStringLiteral("  window memory before the run / after it / cleared: %1 / %2 / "
                              "%3 MB\n")
                   .arg(beforeMb, 0, 'f', 0)
                   .arg(afterRunMb, 0, 'f', 0)
                   .arg(residentMb("VmRSS:"), 0, 'f', 0);
        out.flush();
    }

    out << "document lines  open and mark s  longest block ms\n";
    for (int lines : {5000, 50000}) {
        const QString path =
            makeLargeDocument(dir.filePath(QStringLiteral("large%1.xml").arg(lines)), lines);
        const int line = lines / 2;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        // What a click on a diagnostic of the document sends; the main view opens the document
        // in its row view and scrolls the line into view.
        QMetaObject::invokeMethod(errorView, "focusLine", Q_ARG(QVariant, path),
                                  Q_ARG(QVariant, line), Q_ARG(QVariant, QString()),
                                  Q_ARG(QVariant, 0));
        const bool shown = waitFor([&] { return markedRowShown(documentView, line); }, 60000);
        out << QStringLiteral("%1  %2  %3\n")
                   .arg(lines, 14)
                   .arg(clock.elapsed() / 1000.0, 15, 'f', 2)
                   .arg(watch.stop(), 16);
        if (!shown)
            out << "  the marked line was not shown\n";
        out.flush();
    }
    return 0;
}
