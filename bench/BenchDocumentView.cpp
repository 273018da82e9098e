// The document pane with the real scene, over the documents that can stop a window: a
// data module of hundreds of megabytes and millions of lines, and documents written on one
// line of megabytes. Prints for each the time until its first rows are drawn, the longest time
// the window's thread could not handle events (opening, then scrolling through to the end), the
// window's memory once it is shown and again after a wait, and the processor time spent while
// the window only shows it.
//
//   zorvane_bench_document_view [megabytes of the large module, default 200]
//                               [seconds to wait, default 60]
#include "app/BackendSetup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

namespace {

// Ticks every millisecond while the window's thread handles events; the longest gap between
// ticks is the longest time the window would not have responded.
class BlockWatch
{
public:
    BlockWatch()
    {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_ticker.start();
    }
    double longestMs() const { return m_longest / 1e6; }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A large illustrated parts data module: a few hundred bytes of header, then catalogue items
// of a dozen short lines each, Cyrillic text among them.
QString writeLargeModule(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/"
               "2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"ipd.xsd\">\n"
               "<content>\n<illustratedPartsCatalog>\n");
    for (int item = 1; file.size() < bytes; ++item) {
        file.write(QStringLiteral(
                       "  <catalogSeqNumber item=\"%1\" figureNumber=\"%2\">\n"
                       "    <itemSeqNumber itemSeqNumberValue=\"00A\">\n"
                       "      <quantityPerNextHigherAssy>2</quantityPerNextHigherAssy>\n"
                       "      <partRef manufacturerCodeValue=\"K0%1\" partNumberValue=\"П-%1\"/>\n"
                       "      <partSegment>\n"
                       "        <itemIdentData>\n"
                       "          <descrForPart>Болт крепления кронштейна %1</descrForPart>\n"
                       "        </itemIdentData>\n"
                       "      </partSegment>\n"
                       "      <!-- позиция %1 -->\n"
                       "    </itemSeqNumber>\n"
                       "  </catalogSeqNumber>\n")
                       .arg(item)
                       .arg(item / 40 + 1)
                       .toUtf8());
    }
    file.write("</illustratedPartsCatalog>\n</content>\n</dmodule>\n");
    return path;
}

QString writeOneLine(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><dmodule>");
    while (file.size() < bytes) {
        file.write("<para id=\"p1\">Текст <emphasis>абзаца</emphasis> с <!-- примечанием -->"
                   " и ссылкой <internalRef internalRefId=\"fig-1\"/>.</para>");
    }
    file.write("</dmodule>");
    return path;
}

const char* const scene = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 1000
    height: 800
    visible: true
    Theme { id: theme }
    Fonts { id: fonts }
    DocumentLineView { objectName: "view"; anchors.fill: parent }
}
)";

struct Figures
{
    double firstRowsMs = -1;
    double openBlockMs = 0;
    double scrollBlockMs = 0;
    double scrollMs = 0;
};

// Opens the file and waits for its rows, then scrolls it to its end a page (or a screen
// sideways) at a time, each step drawn before the next.
Figures openAndScroll(QQuickWindow* window, QQuickItem* view, const QString& path, bool sideways)
{
    Figures figures;
    BlockWatch watch;
    QEventLoop loop;
    watch.start();
    QMetaObject::invokeMethod(view, "setFile", Q_ARG(QVariant, path));
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (view->property("lineCount").toInt() > 0) {
            QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
            window->update();
            poll.stop();
        }
    });
    poll.start();
    loop.exec();
    figures.firstRowsMs = watch.elapsedMs();
    figures.openBlockMs = watch.longestMs();

    watch.start();
    for (int step = 0; step < 200; ++step) {
        const qreal top = view->property("topRow").toReal();
        const qreal left = view->property("leftCell").toReal();
        const qreal lines = view->property("lineCount").toReal();
        if (sideways) {
            QMetaObject::invokeMethod(view, "scrollTo", Q_ARG(QVariant, top),
                                      Q_ARG(QVariant, left + 2000 + step * 37));
        } else {
            QMetaObject::invokeMethod(view, "scrollTo", Q_ARG(QVariant, top + lines / 200),
                                      Q_ARG(QVariant, left));
        }
        QEventLoop frame;
        QObject::connect(window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        window->update();
        frame.exec();
    }
    figures.scrollMs = watch.elapsedMs();
    figures.scrollBlockMs = watch.longestMs();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 megabytes = arguments.size() > 1 ? arguments.at(1).toLongLong() : 200;
    const int waitSeconds = arguments.size() > 2 ? arguments.at(2).toInt() : 60;

    QTemporaryDir dir;
    out << "writing the documents..." << Qt::endl;
    const QString large = writeLargeModule(dir.filePath("DMC-LARGE.XML"), megabytes << 20);
    const QString oneMb = writeOneLine(dir.filePath("minified-1mb.xml"), 1200 << 10);
    const QString sevenMb = writeOneLine(dir.filePath("minified-7mb.xml"), 6800 << 10);
    if (large.isEmpty() || oneMb.isEmpty() || sevenMb.isEmpty())
        return 1;

    loadBundledFonts();
    QQmlApplicationEngine engine;
    registerSceneTypes();
    // Placed among the scene's documents, so that their types are at hand as in the window.
    engine.loadData(scene, QUrl(QStringLiteral("qrc:/bench_document_view.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* view = window ? window->findChild<QQuickItem*>("view") : nullptr;
    if (!view)
        return 1;
    QEventLoop shown;
    QObject::connect(window, &QQuickWindow::frameSwapped, &shown, &QEventLoop::quit);
    shown.exec();
    const double baseMb = residentMb();

    for (const auto& [path, sideways] : {std::pair{oneMb, true}, std::pair{sevenMb, true}}) {
        const Figures figures = openAndScroll(window, view, path, sideways);
        out << QFileInfo(path).fileName() << " (" << QFileInfo(path).size() / 1024
            << " KB on one line)\n"
            << "  first rows drawn after (ms): " << figures.firstRowsMs << "\n"
            << "  longest block while opening (ms): " << figures.openBlockMs << "\n"
            << "  200 steps sideways to the end (ms): " << figures.scrollMs
            << ", longest block (ms): " << figures.scrollBlockMs << Qt::endl;
    }

    const Figures figures = openAndScroll(window, view, large, false);
    const double shownMb = residentMb();
    out << QFileInfo(large).fileName() << " (" << QFileInfo(large).size() / (1 << 20) << " MB, "
        << view->property("lineCount").toInt() << " lines)\n"
        << "  first rows drawn after (ms): " << figures.firstRowsMs << "\n"
        << "  longest block while opening (ms): " << figures.openBlockMs << "\n"
        << "  200 pages down to the end (ms): " << figures.scrollMs
        << ", longest block (ms): " << figures.scrollBlockMs << "\n"
        << "  window memory before / shown (MB): " << baseMb << " / " << shownMb << Qt::endl;

    const double processorBefore = processorSeconds();
    QTimer::singleShot(waitSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    out << "  after " << waitSeconds << " s: window memory (MB): " << residentMb()
        << ", processor time while only shown (s): " << processorSeconds() - processorBefore
        << "\n  memory over the file's size: "
        << (residentMb() - baseMb) / (QFileInfo(large).size() / double(1 << 20)) << Qt::endl;
    return 0;
}
