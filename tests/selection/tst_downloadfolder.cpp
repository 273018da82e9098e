/*
 * Checks DownloadFolder, a folder of its own that each instance makes in the system temporary
 * folder. While the object lives, the folder holds only a hidden lock file that is locked, and the
 * folder is gone once the object is destroyed. removeAbandoned is tried against five kinds of
 * neighbour, and only the folder named like ours whose lock file nobody holds is removed. init
 * points TMPDIR at a fresh folder before each test and cleanup restores it, so no test touches the
 * real temporary folder.
 */
#include "selection/DownloadFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

// Each test looks at a system temporary folder of its own.
class TestDownloadFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void heldWhileAlive();
    void abandonedFolders_data();
    void abandonedFolders();

private:
    // A folder as this program names them, with a schema in it and, when asked, a lock file.
    QString makeFolder(const QString& name, bool withLock) const;

    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_previousTmp;
};

void TestDownloadFolder::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_previousTmp = qgetenv("TMPDIR");
    // QDir::tempPath reads TMPDIR on Unix, so each DownloadFolder made during the test is created
    // here.
    qputenv("TMPDIR", m_tmp->path().toUtf8());
}

void TestDownloadFolder::cleanup()
{
    // The variable is restored before the folder it named is deleted.
    qputenv("TMPDIR", m_previousTmp);
    m_tmp.reset();
}

QString TestDownloadFolder::makeFolder(const QString& name, bool withLock) const
{
    const QString path = m_tmp->filePath(name);
    QDir().mkpath(path);
    // Opening a file write-only creates it empty. Without withLock the lock file is left out, as
    // in a folder that is still being set up.
    for (const QString& file : {QStringLiteral("descript.xsd"), DownloadFolder::lockFileName}) {
        if (file == DownloadFolder::lockFileName && !withLock)
            continue;
        QFile touched(path + QLatin1Char('/') + file);
        if (!touched.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(touched.fileName()));
    }
    return path;
}

void TestDownloadFolder::heldWhileAlive()
{
    QString path;
    {
        DownloadFolder folder;
        QVERIFY(folder.isValid());
        path = folder.path();
        QVERIFY(QFileInfo(path).fileName().startsWith(QCoreApplication::applicationName() + '-'));
        // The folder lies directly inside the temporary folder.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_tmp->path()).absoluteFilePath());
        // Hidden, so that nothing that lists the folder shows it; and locked.
        QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden),
                 QStringList{DownloadFolder::lockFileName});
        // The lock file is listed only together with Hidden, so on Unix its name starts with a
        // dot.
        QVERIFY(QDir(path).entryList(QDir::Files).isEmpty());
        const QByteArray lock = QFile::encodeName(path + '/' + DownloadFolder::lockFileName);
        const int fd = ::open(lock.constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // A fresh descriptor cannot take an exclusive flock, which shows that the living object
        // holds the lock.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), -1);
        ::close(fd);
    }
    // Destroying the object removes the folder along with its lock file.
    QVERIFY(!QFileInfo::exists(path));
}

void TestDownloadFolder::abandonedFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    QTest::newRow("left by an instance that was killed") << "dead" << true;
    QTest::newRow("held by a running instance") << "live" << false;
    QTest::newRow("being made, no lock file yet") << "no lock" << false;
    QTest::newRow("a link named like ours") << "link" << false;
    QTest::newRow("another program's") << "other" << false;
}

void TestDownloadFolder::abandonedFolders()
{
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    // Named the way the program names its folders: the application name, '-' and a suffix.
    const QString ours = QCoreApplication::applicationName() + QStringLiteral("-a1B2c3");

    std::unique_ptr<DownloadFolder> live;
    QString path;
    QString linkTarget;
    if (kind == QLatin1String("dead")) {
        path = makeFolder(ours, true);
    } else if (kind == QLatin1String("live")) {
        live = std::make_unique<DownloadFolder>();
        path = live->path();
    } else if (kind == QLatin1String("no lock")) {
        path = makeFolder(ours, false);
    } else if (kind == QLatin1String("link")) {
        linkTarget = makeFolder(QStringLiteral("elsewhere"), true);
        path = m_tmp->filePath(ours);
        QVERIFY(QFile::link(linkTarget, path));
    } else {
        path = makeFolder(QStringLiteral("other-a1B2c3"), true);
    }

    // The return value is the number of folders removed, which is 1 only for the dead row.
    QCOMPARE(DownloadFolder::removeAbandoned(), removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), !removed);
    // The link is left alone, and its target still holds descript.xsd (Files does not count the
    // hidden lock file), so nothing behind the link was deleted.
    if (!linkTarget.isEmpty())
        QCOMPARE(QDir(linkTarget).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(TestDownloadFolder)
#include "tst_downloadfolder.moc"
