/*
 * Tests HttpsFileDownloader against LoopbackSchemaServer, a local HTTPS server on a free port that
 * serves the files written into m_source. Per-path rules make a path answer with a chosen status,
 * redirect, size, chunking or hang. init gives each test a fresh downloader, destination folder
 * and spies on its error, fileDownloaded and requestComplete signals. cleanup drops the spies,
 * then the downloader, then stops the server. Tests run batches, wait for requestComplete, whose
 * first argument tells whether the batch succeeded, and then check the error messages, the files
 * written byte for byte, and the requests the server logged.
 */
#include "LoopbackSchemaServer.h"
#include "LoopbackSchemaSite.h"
#include "selection/DownloadFolder.h"
#include "selection/HttpsFileDownloader.h"
#include "validation/SchemaSizeLimit.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Every lost-connection case expects exactly this text: a failed lookup, a refused connection, a
// stalled transfer, and a failed connection check before a later batch.
const QString connectionLost = QStringLiteral(
    "Не удалось установить соединение.\nПожалуйста, проверьте ваше\nподключение к интернету!");

// Lists files only, hidden and system ones included, sorted by name. This way stray or lock files
// show up when the list is compared with an expected list in the same order.
QStringList fileNamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives an empty array when the file cannot be opened. Every source file written in initTestCase
// is non-empty, so a missing destination file never compares equal to its source.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHttpsFileDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allFilesArrive();
    void onlyLaterBatchesTestTheConnection();
    void fileFailure_data();
    void fileFailure();
    void fileAtTheBoundArrives_data();
    void fileAtTheBoundArrives();
    void redirectOverHttpsIsFollowed();
    void untrustedCertificateIsRefused();
    void lostConnectionOnFirstBatch_data();
    void lostConnectionOnFirstBatch();
    void secondBatchWithServerDown();
    void cancelInTheMiddle();
    void stalledTransferCountsAsLostConnection();
    void stalledConnectionTest();
    void destinationFileCannotBeOpened();
    void destinationFileCannotBeWritten();
    void noDestinationFileCanBeOpened();
    void emptyDestinationMakesOwnFolder();

private:
    // The set's address with its closing slash; tests chop the slash off or swap the host to
    // exercise other address forms.
    QString base() const { return QStringLiteral("https://127.0.0.1:%1/set/").arg(m_port); }
    bool startServer(const QStringList& rules = {});
    // Starts a batch into m_destination and waits for its end; false on a time-out.
    bool runBatch(const QStringList& names, int timeoutMs = 20000);
    void verifyArrived(const QStringList& names) const;
    // Every transfer has ended and been let go: nothing of a batch is left to report anything.
    bool noTransferUnderWay() const
    {
        // Relies on the replies being children of the downloader. Callers poll this with
        // QTRY_VERIFY, because replies may still exist for a moment after requestComplete.
        return m_downloader->findChildren<QNetworkReply*>().isEmpty();
    }

    LoopbackSchemaServer m_server;
    QTemporaryDir m_source;
    quint16 m_port = 0;
    QStringList m_names;
    std::unique_ptr<QTemporaryDir> m_destination;
    std::unique_ptr<HttpsFileDownloader> m_downloader;
    // Each spy watches the current m_downloader, so it must be reset before that downloader is
    // destroyed.
    std::unique_ptr<QSignalSpy> m_errors;
    std::unique_ptr<QSignalSpy> m_arrived;
    std::unique_ptr<QSignalSpy> m_complete;
};

void TestHttpsFileDownloader::initTestCase()
{
    // One port serves the whole run, because the site's file names and check address from
    // loopbackSchemaSite are built from it.
    m_port = LoopbackSchemaServer::freePort();
    QVERIFY2(m_port != 0, "no free port on 127.0.0.1");
    QVERIFY2(m_server.prepareTrust(), qPrintable(m_server.lastError()));
    QVERIFY(m_source.isValid());
    m_names = loopbackSchemaSite(m_port).fileNames;
    // Sizes from a few bytes to several network reads, each file with content of its own.
    for (int i = 0; i < m_names.size(); ++i) {
        QFile file(m_source.filePath(m_names[i]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line = "<!-- " + m_names[i].toUtf8() + " -->\n";
        // File i holds its own marker line repeated 1 + 37·i times, so files 0, 1 and 2 get 1, 38
        // and 75 lines. File 3 instead gets 20000 lines, enough to span many network reads.
        file.write(line.repeated(i == 3 ? 20000 : 1 + i * 37));
    }
}

void TestHttpsFileDownloader::init()
{
    m_destination = std::make_unique<QTemporaryDir>();
    QVERIFY(m_destination->isValid());
    // The check address is what a later batch requests first; onlyLaterBatchesTestTheConnection
    // sees it as "/".
    m_downloader = std::make_unique<HttpsFileDownloader>(loopbackSchemaSite(m_port).checkAddress);
    m_errors = std::make_unique<QSignalSpy>(m_downloader.get(), &HttpsFileDownloader::error);
    m_arrived =
        std::make_unique<QSignalSpy>(m_downloader.get(), &HttpsFileDownloader::fileDownloaded);
    m_complete =
        std::make_unique<QSignalSpy>(m_downloader.get(), &HttpsFileDownloader::requestComplete);
}

void TestHttpsFileDownloader::cleanup()
{
    // Spies go before the downloader they watch. The server is stopped last, so each test starts
    // its own server with its own rules.
    m_errors.reset();
    m_arrived.reset();
    m_complete.reset();
    m_downloader.reset();
    m_server.stop();
}

bool TestHttpsFileDownloader::startServer(const QStringList& rules)
{
    // Each rule reads "path=action", for example "/set/brex.xsd=status:404".
    return m_server.start(m_port, m_source.path(), rules);
}

bool TestHttpsFileDownloader::runBatch(const QStringList& names, int timeoutMs)
{
    // The count is read first, because requestComplete may already have been emitted before
    // waiting begins, and QSignalSpy::wait only notices later emissions.
    const int before = m_complete->count();
    // False when the batch is refused at the start, as when the connection check before a later
    // batch fails.
    if (!m_downloader->downloadFiles(base(), names, m_destination->path()))
        return false;
    return m_complete->count() > before || m_complete->wait(timeoutMs);
}

void TestHttpsFileDownloader::verifyArrived(const QStringList& names) const
{
    for (const QString& name : names) {
        QCOMPARE(contentOf(m_destination->filePath(name)), contentOf(m_source.filePath(name)));
    }
}

void TestHttpsFileDownloader::allFilesArrive()
{
    QVERIFY2(startServer(), qPrintable(m_server.lastError()));
    QVERIFY(runBatch(m_names));

    QCOMPARE(m_complete->count(), 1);
    // True here means every file of the batch arrived.
    QCOMPARE(m_complete->at(0).at(0).toBool(), true);
    QVERIFY2(m_errors->isEmpty(), qPrintable(m_errors->value(0).value(0).toString()));
    QStringList arrived;
    // fileDownloaded carries an absolute path, so arrival order does not matter; each name must
    // appear under the destination's absolute path.
    for (const QList<QVariant>& signal : qAsConst(*m_arrived))
        arrived.append(signal.at(0).toString());
    QCOMPARE(arrived.size(), m_names.size());
    for (const QString& name : m_names)
        QVERIFY(arrived.contains(QDir(m_destination->path()).absoluteFilePath(name)));
    QCOMPARE(fileNamesIn(m_destination->path()), m_names);
    verifyArrived(m_names);
}

void TestHttpsFileDownloader::onlyLaterBatchesTestTheConnection()
{
    // The base address is given without its closing slash on purpose.
    QVERIFY(startServer());
    const QStringList names = m_names.mid(0, 3);
    // The requests logged below are "/set/<name>", so the downloader adds the missing slash
    // itself.
    QVERIFY(m_downloader->downloadFiles(base().chopped(1), names, m_destination->path()));
    QVERIFY(m_complete->wait(20000));
    QStringList firstBatch = m_server.requests();
    firstBatch.sort();
    const QStringList expected = {"/set/" + names[0], "/set/" + names[1], "/set/" + names[2]};
    // The first batch asks only for its files; no connection check is made.
    QCOMPARE(firstBatch, expected);

    QVERIFY(runBatch(names));
    const QStringList all = m_server.requests();
    // 7 = 3 files of the first batch + 1 connection check + 3 files of the second; the check comes
    // fourth, before any file of the second batch.
    QCOMPARE(all.size(), 7);
    QCOMPARE(all.at(3), QStringLiteral("/"));
    QCOMPARE(m_complete->count(), 2);
    QVERIFY(m_complete->at(1).at(0).toBool());
}

void TestHttpsFileDownloader::fileFailure_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("reason");

    // Rows with an empty reason only require some text after the prefix.
    QTest::newRow("not found") << "status:404" << QString();
    QTest::newRow("error page") << "status:503" << QString();
    QTest::newRow("empty answer") << "status:204"
                                  << "ответ сервера HTTP 204 No Content";
    QTest::newRow("choice of addresses") << "status:300"
                                         << "ответ сервера HTTP 300 Multiple Choices";
    QTest::newRow("redirect without an address") << "status:302" << QString();
    // A redirect to plain http fails, while the https redirect in redirectOverHttpsIsFollowed is
    // followed.
    QTest::newRow("redirect to plain http")
        << QStringLiteral("redirect:http://127.0.0.1:%1/set/brex.xsd").arg(m_port) << QString();
    // A file larger than any schema is stopped whether its length says so or not; the body of
    // an announced one is never sent, so only the header can stop it.
    const QString oversized = QStringLiteral("файл больше 16 МБ, загрузка прервана");
    // maxBytes + 1 is one byte too many; fileAtTheBoundArrives expects exactly maxBytes to
    // succeed, so the bound is inclusive.
    const QString pastTheBound = QString::number(SchemaSizeLimit::maxBytes + 1);
    QTest::newRow("length past the bound") << "announce:" + pastTheBound << oversized;
    QTest::newRow("one byte past the bound, unsized") << "unsized:" + pastTheBound << oversized;
    QTest::newRow("endless, unsized") << "unsized:endless" << oversized;
    QTest::newRow("endless, in chunks") << "chunked:endless" << oversized;
}

void TestHttpsFileDownloader::fileFailure()
{
    QFETCH(QString, action);
    QFETCH(QString, reason);
    // Only brex.xsd misbehaves; every other file must still arrive, so one failed file does not
    // stop the rest of the batch.
    QVERIFY(startServer({"/set/brex.xsd=" + action}));
    QVERIFY(runBatch(m_names));

    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QCOMPARE(m_errors->count(), 1);
    const QString message = m_errors->at(0).at(0).toString();
    const QString prefix = QStringLiteral("Ошибка загрузки файла brex.xsd: ");
    QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size(), qPrintable(message));
    if (!reason.isEmpty())
        QCOMPARE(message.mid(prefix.size()), reason);
    QStringList others = m_names;
    others.removeOne("brex.xsd");
    QCOMPARE(m_arrived->count(), others.size());
    QCOMPARE(fileNamesIn(m_destination->path()), others);
    verifyArrived(others);
}

void TestHttpsFileDownloader::fileAtTheBoundArrives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("with its length") << "length";
    QTest::newRow("unsized") << "unsized";
    QTest::newRow("in chunks") << "chunked";
}

void TestHttpsFileDownloader::fileAtTheBoundArrives()
{
    QFETCH(QString, kind);
    QVERIFY(startServer(
        {QStringLiteral("/set/brex.xsd=%1:%2").arg(kind).arg(SchemaSizeLimit::maxBytes)}));
    QVERIFY(runBatch(m_names));

    QVERIFY2(m_errors->isEmpty(), qPrintable(m_errors->value(0).value(0).toString()));
    QVERIFY(m_complete->at(0).at(0).toBool());
    QCOMPARE(QFileInfo(m_destination->filePath("brex.xsd")).size(), SchemaSizeLimit::maxBytes);
}

void TestHttpsFileDownloader::redirectOverHttpsIsFollowed()
{
    QVERIFY(startServer({"/set/brex.xsd=redirect:/moved/brex.xsd"}));
    QVERIFY(runBatch(m_names));

    QVERIFY(m_complete->at(0).at(0).toBool());
    QVERIFY(m_errors->isEmpty());
    // A path-only redirect is resolved against the same https host and then followed.
    QVERIFY(m_server.requests().contains("/moved/brex.xsd"));
    verifyArrived(m_names);
}

void TestHttpsFileDownloader::untrustedCertificateIsRefused()
{
    // A second server on the same port, presenting a certificate the downloader does not accept.
    LoopbackSchemaServer impostor;
    QVERIFY2(impostor.useUntrustedCertificate(), qPrintable(impostor.lastError()));
    QVERIFY(impostor.start(m_port, m_source.path()));
    const QStringList names = m_names.mid(0, 3);
    QVERIFY(m_downloader->downloadFiles(base(), names, m_destination->path()));
    QVERIFY(m_complete->wait(20000));

    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    // Every file fails for the same reason, which is told once.
    QCOMPARE(m_errors->count(), 1);
    QVERIFY(m_errors->at(0).at(0).toString().startsWith("Ошибка загрузки файла "));
    QVERIFY(m_arrived->isEmpty());
    // Nothing at all is written, not even empty files.
    QVERIFY(fileNamesIn(m_destination->path()).isEmpty());
}

void TestHttpsFileDownloader::lostConnectionOnFirstBatch_data()
{
    QTest::addColumn<bool>("refused");
    // An empty host name fails the lookup without asking any name server.
    QTest::newRow("unresolvable host") << false;
    // No server listens on the port: the connection is refused, which is a lost connection.
    QTest::newRow("connection refused") << true;
}

void TestHttpsFileDownloader::lostConnectionOnFirstBatch()
{
    QFETCH(bool, refused);
    const QString address = refused ? base() : QStringLiteral("https://:1/set/");
    QVERIFY(m_downloader->downloadFiles(address, m_names, m_destination->path()));
    QVERIFY(m_complete->wait(20000));
    // Every aborted transfer has ended and been let go; none reported anything more.
    QTRY_VERIFY(noTransferUnderWay());

    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), connectionLost);
    QVERIFY(m_arrived->isEmpty());
    QVERIFY(fileNamesIn(m_destination->path()).isEmpty());
}

void TestHttpsFileDownloader::secondBatchWithServerDown()
{
    QVERIFY(startServer());
    // Two files keep this first batch short; it makes no connection check, so it succeeds.
    QVERIFY(runBatch(m_names.mid(0, 2)));
    m_server.stop();

    // The refused batch reports its error at once and emits no requestComplete, so the count stays
    // at the first batch's one.
    QVERIFY(!m_downloader->downloadFiles(base(), m_names, m_destination->path()));
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), connectionLost);
    QCOMPARE(m_complete->count(), 1);
}

void TestHttpsFileDownloader::cancelInTheMiddle()
{
    const QStringList held = {"/set/crew.xsd", "/set/pm.xsd", "/set/xlink.xsd"};
    // The server never answers these three paths, so their transfers stay open until cancelled.
    QVERIFY(startServer({held[0] + "=hang", held[1] + "=hang", held[2] + "=hang"}));
    QVERIFY(m_downloader->downloadFiles(base(), m_names, m_destination->path()));
    // Waiting until every other file has arrived leaves only the held transfers under way when
    // cancel comes.
    QTRY_COMPARE_WITH_TIMEOUT(m_arrived->count(), m_names.size() - held.size(), 20000);
    QVERIFY(m_complete->isEmpty());

    // Cancelling emits requestComplete(false) before returning and reports no error.
    m_downloader->cancelDownload();
    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QVERIFY(m_errors->isEmpty());
    QStringList kept = m_names;
    kept.removeOne("crew.xsd");
    kept.removeOne("pm.xsd");
    kept.removeOne("xlink.xsd");
    // The held files leave no partial files behind; only the ones already complete remain.
    QCOMPARE(fileNamesIn(m_destination->path()), kept);

    // Nothing is left to abort: a second cancel reports nothing, and the next batch counts
    // only its own transfers.
    m_downloader->cancelDownload();
    QTRY_VERIFY(noTransferUnderWay());
    QCOMPARE(m_complete->count(), 1);
    QVERIFY(startServer());
    QVERIFY(runBatch(m_names));
    QCOMPARE(m_complete->count(), 2);
    QVERIFY(m_complete->at(1).at(0).toBool());
    verifyArrived(m_names);
}

void TestHttpsFileDownloader::stalledTransferCountsAsLostConnection()
{
    QVERIFY(startServer({"/set/dc.xsd=hang"}));
    // With a 700 ms stall limit, the hung dc.xsd counts as a lost connection well inside the 15 s
    // wait.
    m_downloader->setStallTimeout(700);
    // With the default limit the wait below would run out first.
    QVERIFY(runBatch(m_names, 15000));
    QTRY_VERIFY(noTransferUnderWay());

    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), connectionLost);
    QCOMPARE(m_arrived->count(), m_names.size() - 1);
    // The stalled file's partial file is removed.
    QVERIFY(!QFile::exists(m_destination->filePath("dc.xsd")));
}

void TestHttpsFileDownloader::stalledConnectionTest()
{
    // Only the connection check at "/" hangs. The first batch makes no check, so it finishes; the
    // second batch's check then stalls.
    QVERIFY(startServer({"/=hang"}));
    QVERIFY(runBatch(m_names.mid(0, 1)));
    m_downloader->setStallTimeout(700);

    // A stalled check refuses the batch at once, with the same lost-connection message as a dead
    // server.
    QVERIFY(!m_downloader->downloadFiles(base(), m_names, m_destination->path()));
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), connectionLost);
    QCOMPARE(m_complete->count(), 1);
}

void TestHttpsFileDownloader::destinationFileCannotBeOpened()
{
    // A folder named like the file means the destination file cannot be opened.
    QVERIFY(QDir(m_destination->path()).mkdir("brex.xsd"));
    QVERIFY(startServer());
    QVERIFY(runBatch(m_names));

    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), QStringLiteral("Ошибка записи файла brex.xsd"));
    QCOMPARE(m_arrived->count(), m_names.size() - 1);
    // The destination file is opened before its request is sent, so a file that cannot be opened
    // is never requested.
    QVERIFY(!m_server.requests().contains("/set/brex.xsd"));
}

void TestHttpsFileDownloader::destinationFileCannotBeWritten()
{
    // Every write to this device fails as on a full disk.
    QVERIFY(QFile::link("/dev/full", m_destination->filePath("fault.xsd")));
    QVERIFY(startServer());
    QVERIFY(runBatch(m_names));
    QTRY_VERIFY(noTransferUnderWay());

    QCOMPARE(m_complete->count(), 1);
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), QStringLiteral("Ошибка записи файла fault.xsd"));
    QCOMPARE(m_arrived->count(), m_names.size() - 1);
    // The file whose write failed is not left in the destination.
    QVERIFY(!fileNamesIn(m_destination->path()).contains("fault.xsd"));
}

void TestHttpsFileDownloader::noDestinationFileCanBeOpened()
{
    const QStringList names = m_names.mid(0, 3);
    const QString missing = m_destination->filePath("missing");
    // The call still returns true even though no destination file can be opened.
    QVERIFY(m_downloader->downloadFiles(base(), names, missing));
    // The end comes after the caller has seen the batch begin.
    QCOMPARE(m_complete->count(), 0);
    // One error per file is emitted during the call, in order, so the third error names the third
    // file.
    QCOMPARE(m_errors->count(), names.size());
    QCOMPARE(m_errors->at(2).at(0).toString(), "Ошибка записи файла " + names[2]);
    QVERIFY(m_complete->wait(20000));
    QCOMPARE(m_complete->at(0).at(0).toBool(), false);
}

void TestHttpsFileDownloader::emptyDestinationMakesOwnFolder()
{
    QVERIFY(startServer());
    const QStringList names = m_names.mid(0, 2);
    // With an empty destination, the downloader makes a folder of its own and places a lock file
    // in it.
    QVERIFY(m_downloader->downloadFiles(base(), names, QString()));
    QVERIFY(m_complete->wait(20000));
    QVERIFY(m_complete->at(0).at(0).toBool());
    QCOMPARE(m_arrived->count(), 2);
    const QString folder = QFileInfo(m_arrived->at(0).at(0).toString()).absolutePath();
    QVERIFY(folder != m_destination->path());
    // The folder is held by this instance for as long as the downloader lives.
    QCOMPARE(fileNamesIn(folder), QStringList{DownloadFolder::lockFileName} + names);

    // The spies are dropped before the downloader. Destroying the downloader then removes the
    // folder it made.
    m_errors.reset();
    m_arrived.reset();
    m_complete.reset();
    m_downloader.reset();
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestHttpsFileDownloader)

#include "tst_httpsfiledownloader.moc"
