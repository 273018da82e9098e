/*
 * Builds a folder holding one conforming document, good.xml, plus one entry of a chosen kind, then
 * lists it twice: through FileChooserModel and through the program run with --check --format json.
 * makeEntry creates the entry, and each data row says whether the entry should be listed beside
 * good.xml and whether it should be named in a skip message. The test requires the model's
 * getFiles and the JSON lines' "path" fields to give the same list. It also requires the model's
 * entriesSkipped signal and the process's standard error to name the entry exactly once when it is
 * reported, and not at all otherwise.
 */
#include "DocumentFolder.h"
#include "selection/FileChooserModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A folder is listed by one rule in the window and on the command line: the same documents
// are taken, and every entry of the type that is left out is named once.
class tst_FolderListing : public QObject
{
    Q_OBJECT

private slots:
    void bothModesListAlike_data();
    void bothModesListAlike();
};

namespace {

// Schema folder handed to the program with --schemas; the path is fixed at build time from
// ZV_PROJECT_SOURCE_DIR.
const QString schemas = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas");

// The same bytes on each call: a minimal document whose root names doc.xsd, used for every
// document the test writes.
QByteArray module()
{
    return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"descript\">\n"
           "<title>Т</title>\n</dmodule>\n";
}

// Leaves a socket node at path by binding a Unix-domain socket; closing the descriptor does not
// remove the node that bind created.
bool makeSocket(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    sockaddr_un address = {};
    // sun_path also needs room for the terminating null, so a path of sizeof(sun_path) bytes or
    // more makes no entry and returns false.
    if (size_t(local.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    qstrcpy(address.sun_path, local.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // True only when the socket was created and bind succeeded; the descriptor is closed on either
    // outcome.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Puts the entry of the given kind into the folder; returns false when it could not be made.
bool makeEntry(DocumentFolder& folder, const QString& kind, const QString& name)
{
    // Where the entry is made inside docs; only the "undecodable name" kind ignores it.
    const QString path = folder.filePath(QStringLiteral("docs/") + name);
    if (kind == QLatin1String("document")) {
        folder.write(QStringLiteral("docs/") + name, module());
        return true;
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    // The target lives outside docs, so the entry is a document only by following the link.
    if (kind == QLatin1String("link to a document")) {
        folder.write(QStringLiteral("elsewhere/target.xml"), module());
        return QFile::link(folder.filePath(QStringLiteral("elsewhere/target.xml")), path);
    }
    if (kind == QLatin1String("link to a folder"))
        return QDir().mkpath(folder.filePath(QStringLiteral("elsewhere"))) &&
               QFile::link(folder.filePath(QStringLiteral("elsewhere")), path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("socket"))
        return makeSocket(path);
    // A symbolic link to /dev/null, a character device, given a .xml name.
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/null"), path);
    // nowhere.xml is not written, so the link has no target.
    if (kind == QLatin1String("broken link"))
        return QFile::link(folder.filePath(QStringLiteral("nowhere.xml")), path);
    // A relative link whose target is its own name, so resolving it leads back to itself.
    if (kind == QLatin1String("link loop"))
        return QFile::link(name, path);
    if (kind == QLatin1String("unreadable document")) {
        folder.write(QStringLiteral("docs/") + name, module());
        // Owner may write but not read, so the document exists yet cannot be opened.
        return QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    // The name column is not used here; the folder writes the entry itself.
    if (kind == QLatin1String("undecodable name"))
        return folder.writeUndecodable(QStringLiteral("docs"));
    // An unknown kind makes nothing, and the QVERIFY on makeEntry fails the row.
    return false;
}

} // namespace

// listed means the entry joins good.xml in both listings; told means it is named once in a skip
// message. Hidden and non-.xml names are left out silently, while entries named .xml that are not
// readable documents are reported.
void tst_FolderListing::bothModesListAlike_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name"); // as the program shows it
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("told");

    // The extension is matched without regard to case.
    QTest::newRow("document in capitals") << "document"
                                          << "upper.XML" << true << false;
    QTest::newRow("hidden document") << "document"
                                     << ".hidden.xml" << false << false;
    QTest::newRow("other type") << "document"
                                << "notes.txt" << false << false;
    QTest::newRow("link to a document") << "link to a document"
                                        << "link.xml" << true << false;
    // The check itself reports a document it cannot open.
    QTest::newRow("unreadable document") << "unreadable document"
                                         << "locked.xml" << true << false;
    // A folder whose name ends in .xml is skipped and reported, not silently ignored.
    QTest::newRow("sub-folder") << "folder"
                                << "folder.xml" << false << true;
    QTest::newRow("link to a folder") << "link to a folder"
                                      << "dir-link.xml" << false << true;
    QTest::newRow("pipe") << "pipe"
                          << "pipe.xml" << false << true;
    QTest::newRow("socket") << "socket"
                            << "socket.xml" << false << true;
    QTest::newRow("link to a device") << "device"
                                      << "null.xml" << false << true;
    QTest::newRow("broken link") << "broken link"
                                 << "broken.xml" << false << true;
    QTest::newRow("link loop") << "link loop"
                               << "loop.xml" << false << true;
    // The backslash is literal text: this is how the program shows the name, and count(name) looks
    // for exactly this text.
    QTest::newRow("name not in UTF-8") << "undecodable name"
                                       << "bad\\xff.xml" << false << true;
}

void tst_FolderListing::bothModesListAlike()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QFETCH(bool, told);

    DocumentFolder folder;
    QVERIFY(folder.isValid());
    // Present in every row so both listings have something to return; the comparisons are ordered,
    // so good.xml must come before a listed entry.
    folder.write(QStringLiteral("docs/good.xml"), module());
    QVERIFY(makeEntry(folder, kind, name));
    // Both listings report absolute paths, and the lists are compared as strings.
    const QString docs = QDir(folder.filePath(QStringLiteral("docs"))).absolutePath();
    QStringList expected{docs + QStringLiteral("/good.xml")};
    if (listed)
        expected.append(docs + QLatin1Char('/') + name);

    // The window.
    FileChooserModel model;
    // Spies are attached before cd so that signals emitted during the listing are caught.
    QSignalSpy skipped(&model, &FileChooserModel::entriesSkipped);
    QSignalSpy errors(&model, &FileChooserModel::error);
    QVERIFY(model.cd(docs));
    QCOMPARE(model.getFiles(), expected);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(skipped.size(), told ? 1 : 0);
    if (told) {
        const QString message = skipped.first().first().toString();
        // Named exactly once: the message neither omits the entry nor repeats it.
        QCOMPARE(message.count(name), 1);
        QVERIFY2(message.contains(QStringLiteral("Пропущено элементов папки")),
                 qPrintable(message));
    }

    // The command line.
    QProcess process;
    // ZV_PROGRAM is the program's path, fixed at build time.
    process.start(QStringLiteral(ZV_PROGRAM),
                  {"--check", "--format", "json", "--schemas", schemas, docs});
    // Returns false if the process has not ended within 60 s, which fails the row.
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QStringList checked;
    // One JSON object per line; fromJson gives an empty object for an empty or non-JSON line, and
    // only objects with "path" are taken.
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QJsonObject document = QJsonDocument::fromJson(line).object();
        if (document.contains(QLatin1String("path")))
            checked.append(document.value(QLatin1String("path")).toString());
    }
    QCOMPARE(checked, expected);
    // Standard error must name the entry once when it is reported and not at all otherwise.
    QCOMPARE(err.count(name), told ? 1 : 0);
    // Either message form is accepted: one begins "В папке ", the other "Имя файла ".
    if (told)
        QVERIFY2(err.contains(QStringLiteral("zorvane: В папке ")) ||
                     err.contains(QStringLiteral("zorvane: Имя файла ")),
                 qPrintable(err));
}

// Runs with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(tst_FolderListing)

#include "tst_FolderListing.moc"
