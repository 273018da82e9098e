// A schema folder of thousands of schemas chosen in the window: how long choosing it keeps the
// cores busy and how much memory it takes, what a check then costs, how much memory is given
// back when the default set is chosen again, and how large the grammar cache grows.
//
//   zorvane_bench_schema_folder [--schemas N] [--cache-schemas M] [--cache-limit-mb L]
//
// The folder holds N schemas of the realistic set of bench/corpus/gen_schema_set.py under
// names of their own (hard links, so the disk holds one copy), and documents naming a few.
#include "app/XmlComponent.h"
#include "validation/DetachedWork.h"
#include "validation/GrammarStore.h"
#include "validation/SchemaGrammarCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

namespace {

// A line of /proc/self/status, in megabytes.
double statusMegabytes(const char* field)
{
    // The kernel gives each field of this file in kB, so the first number after the field name
    // divided by 1024 is megabytes: "VmRSS:   204800 kB" gives 200. The result is -1 if the file
    // cannot be opened or no line starts with the field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// Sums the sizes of the plain files directly in path; subfolders are not entered. Each hard-linked
// name counts in full. When entries is not null it receives the number of files.
double folderMegabytes(const QString& path, int* entries = nullptr)
{
    qint64 total = 0;
    int count = 0;
    QDirIterator it(path, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
        ++count;
    }
    if (entries)
        *entries = count;
    return total / 1048576.0;
}

// Until the schemas loading ahead have all loaded; the loaders start on the worker's thread
// a moment after the folder was sent to it.
qint64 waitForLoadsAhead(const QElapsedTimer& clock)
{
    // The first loop waits until some load has started, but for no more than 1000 ms counted from
    // the caller's start of the clock, so a choice that starts no loads ends the wait. Without it,
    // the second loop could see no work before the loaders begin and return at once. The second
    // loop has no time limit. Both loops keep delivering events, at most 10 ms at a time.
    while (DetachedWork::none() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!DetachedWork::none())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return clock.elapsed();
}

// Takes the value that follows name and removes both entries, so that a valid command line leaves
// only the program name in args. An index of 0 is the program name and -1 means the name is
// absent; both fall back. A name given as the last argument, or given twice, stays in args, and
// the size check in main then rejects the command line. A value that is not a number reads as 0.
int option(QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    if (at <= 0 || at + 1 >= args.size())
        return fallback;
    const int value = args.takeAt(at + 1).toInt();
    args.removeAt(at);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    const int schemaCount = option(args, QStringLiteral("--schemas"), 2000);
    const int cacheSchemas = option(args, QStringLiteral("--cache-schemas"), 300);
    const int cacheLimitMb = option(args, QStringLiteral("--cache-limit-mb"), 512);
    if (args.size() != 1 || schemaCount < 19 || cacheSchemas < 1 || cacheLimitMb < 1) {
        out << "usage: zorvane_bench_schema_folder [--schemas N>=19] [--cache-schemas M] "
               "[--cache-limit-mb L]\n";
        return 2;
    }

    // The temporary directory and everything built under it (set, folder, both caches) is removed
    // when main returns.
    QTemporaryDir work;
    const QString base = work.filePath(QStringLiteral("set"));
    const QString folder = work.filePath(QStringLiteral("folder"));
    // Runs the generator synchronously. Any nonzero result, including a failure to start python3,
    // ends the bench.
    if (QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral(ZV_PROJECT_SOURCE_DIR "/bench/corpus/gen_schema_set.py"),
                           base, QStringLiteral("--documents"), QStringLiteral("40")}) != 0) {
        out << "the schema set could not be generated\n";
        return 1;
    }
    QDir().mkpath(folder);
    const QStringList setSchemas =
        QDir(base, QStringLiteral("*.xsd"), QDir::Name, QDir::Files).entryList();
    QStringList modules;
    // Every schema of the set is linked under its own name. The three names excluded here are
    // linked once and are never copied.
    for (const QString& name : setSchemas) {
        ::link(QFile::encodeName(base + QLatin1Char('/') + name).constData(),
               QFile::encodeName(folder + QLatin1Char('/') + name).constData());
        if (name != QLatin1String("xml.xsd") && name != QLatin1String("xlink.xsd") &&
            name != QLatin1String("rdf.xsd"))
            modules << name;
    }
    // Adds links until the folder holds schemaCount names, taking modules round robin. chopped(4)
    // drops ".xsd" and the index keeps each name unique: for module "a.xsd" at i = 25 the link is
    // "a-25.xsd". If schemaCount is not larger than the set, no copies are made.
    for (int i = int(setSchemas.size()); i < schemaCount; ++i) {
        const QString name = modules.at(i % modules.size());
        const QString copy = QStringLiteral("%1/%2-%3.xsd").arg(folder, name.chopped(4)).arg(i);
        ::link(QFile::encodeName(base + QLatin1Char('/') + name).constData(),
               QFile::encodeName(copy).constData());
    }
    QStringList documents;
    for (const QFileInfo& entry :
         QDir(base, QStringLiteral("*.xml"), QDir::Name, QDir::Files).entryInfoList())
        documents << entry.absoluteFilePath();
    // The size of this one schema of the set is printed as the typical size of a schema.
    const double schemaMb = QFileInfo(base + QStringLiteral("/descript.xsd")).size() / 1048576.0;
    out << QStringLiteral("folder: %1 schemas of about %2 MB, %3 documents naming %4 of them\n")
               .arg(schemaCount)
               .arg(schemaMb, 0, 'f', 2)
               .arg(documents.size())
               .arg(modules.size());
    out << QStringLiteral("memory before: %1 MB\n").arg(statusMegabytes("VmRSS:"), 0, 'f', 0);
    out.flush();

    const QString cache = work.filePath(QStringLiteral("cache"));
    XmlComponent component;
    ValidationOptions options;
    options.grammarStoreDir = cache;
    options.loadSchemasAhead = true;
    component.setValidationOptions(options);
    // The bundled set is chosen and its loads are awaited before the clock that is reported
    // starts, so the folder's figure leaves them out.
    component.setSchemaDir(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas"),
                           SchemaSource::Bundled);
    QElapsedTimer clock;
    clock.start();
    waitForLoadsAhead(clock);

    // The documents are handed over before the folder is chosen, so they are already known when
    // the choice at the next step starts its loads.
    component.setDocumentsToCome(documents);
    clock.start();
    component.setSchemaDir(folder, SchemaSource::Local);
    const qint64 chooseMs = waitForLoadsAhead(clock);
    out << QStringLiteral("choosing the folder: %1 s of loading ahead, memory %2 MB (peak %3 "
                          "MB), cache %4 MB\n")
               .arg(chooseMs / 1000.0, 0, 'f', 2)
               .arg(statusMegabytes("VmRSS:"), 0, 'f', 0)
               .arg(statusMegabytes("VmHWM:"), 0, 'f', 0)
               .arg(folderMegabytes(cache), 0, 'f', 0);
    out.flush();

    bool complete = false;
    // The flag is connected before the run starts, so a completion signalled during runValidation
    // is not missed.
    QObject::connect(&component, &XmlComponent::validationComplete,
                     [&complete] { complete = true; });
    clock.start();
    component.reset();
    component.runValidation(documents);
    while (!complete)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    out << QStringLiteral("checking the documents: %1 s, memory %2 MB (peak %3 MB)\n")
               .arg(clock.elapsed() / 1000.0, 0, 'f', 2)
               .arg(statusMegabytes("VmRSS:"), 0, 'f', 0)
               .arg(statusMegabytes("VmHWM:"), 0, 'f', 0);
    out.flush();

    clock.start();
    component.setSchemaDir(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas"),
                           SchemaSource::Bundled);
    waitForLoadsAhead(clock);
    QThread::msleep(200);
    out << QStringLiteral("back to the default set: memory %1 MB\n")
               .arg(statusMegabytes("VmRSS:"), 0, 'f', 0);
    out.flush();

    // The cache's bound: many schemas of the folder loaded through a store of its own.
    const QString boundedCache = work.filePath(QStringLiteral("bounded cache"));
    {
        // The limit is converted to bytes as a 64-bit value, which avoids int overflow for large
        // limits: 512 << 20 = 536870912.
        auto grammars = std::make_shared<SchemaGrammarCache>(
            std::make_shared<GrammarStore>(boundedCache, qint64(cacheLimitMb) << 20));
        QStringList paths;
        // Takes the first cacheSchemas schemas in name order, or all of them if the folder holds
        // fewer.
        for (const QFileInfo& entry :
             QDir(folder, QStringLiteral("*.xsd"), QDir::Name, QDir::Files).entryInfoList()) {
            if (paths.size() == cacheSchemas)
                break;
            paths << entry.absoluteFilePath();
        }
        // The block's end releases this code's handles to the cache and its store before the
        // store's folder is measured.
        clock.start();
        grammars->loadAhead(paths);
        waitForLoadsAhead(clock);
    }
    int entries = 0;
    const double cachedMb = folderMegabytes(boundedCache, &entries);
    // A store opened again trims what the last writes left over the bound.
    const GrammarStore reopened(boundedCache, qint64(cacheLimitMb) << 20);
    // Each arg() fills the lowest-numbered placeholder left, so %4 receives cachedMb and %5 the
    // average size of an entry: with 10 entries of 50 MB in total, the text reads "10 entries of
    // 5.0 MB kept, 50 MB". When there are no entries, the average is 0 instead of a division by
    // zero. The seconds are counted from the start of loadAhead and include the reopening.
    out << QStringLiteral("cache of %1 schemas under a bound of %2 MB: %3 entries of %5 MB "
                          "kept, %4 MB; %6 MB once reopened (%7 s)\n")
               .arg(cacheSchemas)
               .arg(cacheLimitMb)
               .arg(entries)
               .arg(cachedMb, 0, 'f', 0)
               .arg(entries ? cachedMb / entries : 0, 0, 'f', 1)
               .arg(folderMegabytes(boundedCache), 0, 'f', 0)
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    return 0;
}
