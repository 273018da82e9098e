// How long a document saved in an editor takes to show its new result: from the write on disk
// to the new report, through the watcher of the shown results and the controller, as the
// window has them. Also with many documents shown, where the watcher follows every one.
//
//   zorvane_bench_recheck DOCUMENT SCHEMA_DIR [SHOWN...]
//
// DOCUMENT is copied into a scratch folder with SHOWN-1 copies beside it (default 1 and 2,000);
// the copy is saved ten times, alternately with and without a trailing comment.
#include "app/DocumentWatcher.h"
#include "app/XmlComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

bool waitFor(QObject* sender, const char* signal, int timeoutMs)
{
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        out << "usage: zorvane_bench_recheck DOCUMENT SCHEMA_DIR [SHOWN...]\n";
        return 2;
    }
    QFile original(args.at(1));
    if (!original.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray text = original.readAll();
    QList<int> counts;
    for (const QString& count : args.mid(3))
        counts.append(count.toInt());
    if (counts.isEmpty())
        counts = {1, 2000};

    out << "| Documents shown | Save to new report, ms (median) | min | max "
           "|\n|---:|---:|---:|---:|\n";
    for (const int shown : qAsConst(counts)) {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < shown; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("doc-%1.xml").arg(i, 5, 10, QChar('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return 2;
            files.append(path);
        }
        XmlComponent component(QDir(args.at(2)).absolutePath());
        DocumentWatcher watcher;
        QObject::connect(&component, &XmlComponent::validationComplete, &watcher,
                         [&] { watcher.watch(component.runFiles()); });
        QObject::connect(&watcher, &DocumentWatcher::changed, &component, &XmlComponent::recheck);
        component.runValidation(files);
        if (!waitFor(&component, SIGNAL(validationComplete(QVector<Finding>)), 600000))
            return 1;

        QVector<qint64> times;
        for (int save = 0; save < 10; ++save) {
            QFile file(files.first());
            const QByteArray saved = save % 2 == 0 ? text + "<!-- saved -->\n" : text;
            QElapsedTimer timer;
            timer.start();
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(saved) != saved.size())
                return 2;
            file.close();
            if (!waitFor(&component, SIGNAL(documentsRechecked(QStringList)), 20000))
                return 1;
            times.append(timer.elapsed());
        }
        std::sort(times.begin(), times.end());
        out << "| " << shown << " | " << times.at(times.size() / 2) << " | " << times.first()
            << " | " << times.last() << " |\n";
        out.flush();
    }
    return 0;
}
