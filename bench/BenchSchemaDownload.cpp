// Downloads the official schema set through the schema list from an HTTPS server on
// 127.0.0.1, several times over, and prints the time of each batch and the peak memory of
// the process. The first batch goes without the connection test, the later ones with it.
#include "LoopbackSchemaServer.h"
#include "app/Settings.h"
#include "selection/FileChooserModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    LoopbackSchemaServer::pointSchemaHostAtLoopback(argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() > 3) {
        out << "usage: zorvane_bench_schema_download [SCHEMA_DIR [ROUNDS]]\n";
        return 2;
    }
    const QString source = args.size() > 1 ? args.at(1) : Settings::bundledSchemaDir();
    const int rounds = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 10;

    LoopbackSchemaServer server;
    if (!server.prepareTrust() || !server.start(LoopbackSchemaServer::schemaHostPort(), source)) {
        out << "cannot start the server: " << server.lastError() << "\n";
        return 1;
    }

    FileChooserModel model;
    model.setSchemaSite(Settings::schemaSite());
    QElapsedTimer timer;
    QVector<double> seconds;
    bool failed = false;
    QObject::connect(&model, &FileChooserModel::downloadComplete, [&](bool success) {
        seconds.append(timer.nsecsElapsed() / 1e9);
        failed = failed || !success;
        if (failed || seconds.size() == rounds) {
            QCoreApplication::quit();
            return;
        }
        timer.start();
        // The next batch starts once this signal's handling is over.
        const auto start = &FileChooserModel::downloadSchemas;
        QMetaObject::invokeMethod(&model, start, Qt::QueuedConnection);
    });
    timer.start();
    if (!model.downloadSchemas()) {
        out << "the download did not start\n";
        return 1;
    }
    app.exec();
    if (failed) {
        out << "a batch failed\n";
        return 1;
    }

    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(model.pwd()).entryInfoList(QDir::Files))
        bytes += file.size();
    double total = 0;
    for (double value : seconds)
        total += value;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << "files per batch: " << model.rowCount() << " (" << bytes << " bytes)\n"
        << "first batch, without the connection test (s): " << seconds.constFirst() << "\n";
    if (seconds.size() > 1) {
        out << "later batches, mean with the connection test (s): "
            << (total - seconds.constFirst()) / (seconds.size() - 1) << "\n";
    }
    out << "batches: " << seconds.size() << ", all (s): " << total << "\n"
        << "peak memory (MiB): " << usage.ru_maxrss / 1024.0 << "\n";
    return 0;
}
