#include "WindowLayout.h"
#include "selection/DownloadFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

// What the system counts of a process: the bytes it has read and the processor time it has
// spent, in clock ticks; -1 when it cannot be read.
static qint64 bytesRead(const QProcess& process)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(process.processId()));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("rchar:\\s*(\\d+)"))
                                              .match(QString::fromLatin1(io.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

static qint64 processorTicks(const QProcess& process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the program's name, which is in parentheses; utime and stime are the
    // 14th and 15th of the line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

static int field(const QString& text, const QString& name)
{
    const QRegularExpression pattern(QRegularExpression::escape(name) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -100000;
}

// The real program on a real X server (Xvfb), observed from outside with the X utilities and
// worked as a person works it: its items are found by name in its scene, loaded here alike.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void windowOnScreen();
    void qtOptionsAndDocumentsOpenTheWindow();
    void closeDuringARunEndsAtOnce_data();
    void closeDuringARunEndsAtOnce();
    void closeDuringAStuckCheckEndsAtOnce_data();
    void closeDuringAStuckCheckEndsAtOnce();
    void signalDuringADownload_data();
    void signalDuringADownload();
    void signalDuringACheck_data();
    void signalDuringACheck();
    void abandonedDownloadFolderIsRemovedAtStart();
    void rootDocument_data();
    void rootDocument();

private:
    QProcessEnvironment programEnvironment() const;
    QString x11(const QString& tool, const QStringList& arguments) const;
    bool waitForWindow(QProcess& program);
    // Waits until the window has centred itself, which it does once its scene is complete, so
    // that it takes clicks where its items are.
    bool waitForScene(QProcess& program);
    bool xdotool(const QStringList& arguments) const;
    // Clicks the middle of the named item of the program's window; false when it is not there.
    bool clickItem(const QString& objectName, const QStringList& shownFirst = {});
    // A folder of many documents, made once: a check of them outlasts anything done meanwhile.
    QString manyDocuments();
    // Many documents that each take a while, made once: checking them all would take many
    // minutes, so a program that ends soon after a close did not wait for its run.
    QString manyLargeDocuments();
    // Starts the window with its schema site at a server that takes connections and never
    // answers, and its temporary folders in tmp; then asks it for the official schema set and
    // waits until the download is under way.
    bool startDownloadingWindow(QProcess& program, const QString& tmp);
    bool pressF5InTheWindow() const;
    bool closeOrSignal(const QProcess& program, int signalNumber);
    // The program's download folders in tmp.
    static QStringList downloadFolders(const QString& tmp);

    QProcess m_server;
    QString m_display;
    std::unique_ptr<QTemporaryDir> m_manyDocuments;
    std::unique_ptr<QTemporaryDir> m_manyLargeDocuments;
    std::unique_ptr<WindowLayout> m_layout;
    // What the programs of one test remember, such as the folder of documents last opened,
    // is kept from the next test's programs.
    std::unique_ptr<QTemporaryDir> m_config;
    QTemporaryDir m_ownSettings;
    QHash<QString, QPoint> m_itemCentres;
    QTcpServer m_silentSite;
    int m_siteConnections = 0;
};

void TestStartup::initTestCase()
{
    // This process lays the window out as at a first start: nothing remembered by an earlier
    // run of the test, whose folders are gone.
    QVERIFY(m_ownSettings.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_ownSettings.path()));
    // The server picks a free display itself and tells its number on the descriptor given. It
    // must not reset when its last client leaves: a program started during the reset cannot
    // connect.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset")});
    QVERIFY2(m_server.waitForStarted(), "Xvfb is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine(), 20000);
    m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
    QVERIFY(m_display.size() > 1);

    // Connections are taken, so that the server never stops taking them, and left unanswered.
    QVERIFY(m_silentSite.listen(QHostAddress::LocalHost));
    connect(&m_silentSite, &QTcpServer::newConnection, this, [this] {
        while (m_silentSite.nextPendingConnection())
            ++m_siteConnections;
    });
}

bool TestStartup::xdotool(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(programEnvironment());
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished() && tool.exitCode() == 0;
}

QString TestStartup::manyDocuments()
{
    if (m_manyDocuments)
        return m_manyDocuments->path();
    // Names linked to one file, so they cost no disk.
    m_manyDocuments = std::make_unique<QTemporaryDir>();
    const QString original = m_manyDocuments->filePath(QStringLiteral("образец.xml"));
    if (!QFile::copy(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples/01_descript_valid.xml"),
                     original))
        return QString();
    for (int i = 0; i < 20000; ++i) {
        const QString path = m_manyDocuments->filePath(QStringLiteral("документ %1.xml").arg(i));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()))
            return QString();
    }
    return m_manyDocuments->path();
}

QString TestStartup::manyLargeDocuments()
{
    if (m_manyLargeDocuments)
        return m_manyLargeDocuments->path();
    m_manyLargeDocuments = std::make_unique<QTemporaryDir>();
    const QString original = m_manyLargeDocuments->filePath(QStringLiteral("большой.xml"));
    QFile file(original);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/"
               "2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"descript.xsd\">\n");
    const QByteArray paragraph = QStringLiteral("<para>Абзац описания системы.</para>\n").toUtf8();
    for (int i = 0; i < 100000; ++i)
        file.write(paragraph);
    file.write("</dmodule>\n");
    file.close();
    for (int i = 0; i < 20000; ++i) {
        const QString path =
            m_manyLargeDocuments->filePath(QStringLiteral("документ %1.xml").arg(i));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()))
            return QString();
    }
    return m_manyLargeDocuments->path();
}

QStringList TestStartup::downloadFolders(const QString& tmp)
{
    return QDir(tmp).entryList({QStringLiteral("Zorvane 1.0-??????")},
                               QDir::Dirs | QDir::NoDotAndDotDot);
}

bool TestStartup::startDownloadingWindow(QProcess& program, const QString& tmp)
{
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("ZORVANE_SCHEMA_HOST"),
                       QStringLiteral("127.0.0.1:%1").arg(m_silentSite.serverPort()));
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), QStringList());
    if (!program.waitForStarted() || !waitForWindow(program))
        return false;

    // As a person would: "Выбрать схемы" in the schema pane's title, then the official set among
    // the choices that take the pane's place. A click that came before the choices were shown
    // started nothing, and the pair is made again.
    if (!waitForScene(program))
        return false;
    const int before = m_siteConnections;
    const auto connected = [this, before] {
        return m_siteConnections > before;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!clickItem(QStringLiteral("chooseSchemasButton")) ||
            !clickItem(QStringLiteral("downloadSchemasButton"),
                       {QStringLiteral("chooseSchemasButton")}))
            return false;
        if (QTest::qWaitFor(connected, 10000))
            break;
    }
    return m_siteConnections > before && downloadFolders(tmp).size() == 1;
}

// As a person would: the window has the keyboard, and F5 starts the check.
bool TestStartup::pressF5InTheWindow() const
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                    QStringLiteral("^Zorvane 1.0$"), QStringLiteral("windowfocus"),
                    QStringLiteral("--sync"), QStringLiteral("key"), QStringLiteral("F5")});
}

// The close button of the title bar, or the system's request to stop when signalNumber is
// not 0.
bool TestStartup::closeOrSignal(const QProcess& program, int signalNumber)
{
    if (signalNumber != 0)
        return ::kill(pid_t(program.processId()), signalNumber) == 0;
    return clickItem(QStringLiteral("closeButton"));
}

bool TestStartup::clickItem(const QString& objectName, const QStringList& shownFirst)
{
    if (!m_itemCentres.contains(objectName)) {
        if (!m_layout) {
            m_layout = std::make_unique<WindowLayout>();
            if (!m_layout->isValid())
                return false;
        }
        // What brings the item up is done here first, as the program was asked to do it.
        for (const QString& name : shownFirst) {
            if (QQuickItem* step = m_layout->item(name))
                m_layout->click(step);
        }
        QQuickItem* target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = m_layout->item(objectName)) != nullptr; }))
            return false;
        // The scene here stays as these steps left it; the point is kept for later programs.
        m_itemCentres.insert(objectName, m_layout->centre(target));
    }
    const QPoint at = m_itemCentres.value(objectName);
    const QString window =
        x11(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")});
    const int left = field(window, QStringLiteral("Absolute upper-left X"));
    const int top = field(window, QStringLiteral("Absolute upper-left Y"));
    // The window stamps itself with the time of each press it handles: once the stamp changes,
    // the click has been taken, and what it brings up is there for the next one.
    const auto pressTime = [this] {
        return x11(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0"),
                                             QStringLiteral("_NET_WM_USER_TIME")});
    };
    const QString before = pressTime();
    return xdotool({QStringLiteral("mousemove"), QString::number(left + at.x()),
                    QString::number(top + at.y()), QStringLiteral("click"), QStringLiteral("1")}) &&
           QTest::qWaitFor([&] { return pressTime() != before; }, 20000);
}

void TestStartup::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
}

void TestStartup::cleanupTestCase()
{
    m_server.terminate();
    m_server.waitForFinished();
}

QProcessEnvironment TestStartup::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (m_config)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
    return environment;
}

QString TestStartup::x11(const QString& tool, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(tool, QStringList{QStringLiteral("-display"), m_display} + arguments);
    process.waitForFinished();
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

bool TestStartup::waitForWindow(QProcess& program)
{
    return QTest::qWaitFor(
               [&] {
                   return program.state() != QProcess::Running ||
                          !x11(QStringLiteral("xwininfo"),
                               {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")})
                               .isEmpty();
               },
               20000) &&
           program.state() == QProcess::Running;
}

bool TestStartup::waitForScene(QProcess& program)
{
    if (!waitForWindow(program))
        return false;
    const QString root = x11(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const auto centred = [&] {
        const QString window = x11(QStringLiteral("xwininfo"),
                                   {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")});
        return field(window, QStringLiteral("Absolute upper-left X")) ==
                   (field(root, QStringLiteral("Width")) - field(window, QStringLiteral("Width"))) /
                       2 &&
               field(window, QStringLiteral("Absolute upper-left Y")) ==
                   (field(root, QStringLiteral("Height")) -
                    field(window, QStringLiteral("Height"))) /
                       2;
    };
    return QTest::qWaitFor(centred, 20000);
}

void TestStartup::windowOnScreen()
{
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(ZV_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForWindow(program), program.readAllStandardError().constData());

    const auto window = [this] {
        return x11(QStringLiteral("xwininfo"),
                   {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")});
    };
    const QString root = x11(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const int screenWidth = field(root, QStringLiteral("Width"));
    const int screenHeight = field(root, QStringLiteral("Height"));
    // The window is mapped first and centres itself once its scene is complete.
    QTRY_COMPARE(field(window(), QStringLiteral("Absolute upper-left X")),
                 screenWidth / 2 - 1410 / 2);
    QTRY_COMPARE(field(window(), QStringLiteral("Absolute upper-left Y")),
                 screenHeight / 2 - 800 / 2);
    QCOMPARE(field(window(), QStringLiteral("Width")), 1410);
    QCOMPARE(field(window(), QStringLiteral("Height")), 800);

    // Frameless: the window asks the window manager for no decorations at all.
    const QString hints =
        x11(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0"),
                                      QStringLiteral("_MOTIF_WM_HINTS")});
    const QStringList values = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QVERIFY2(values.size() >= 3, qPrintable(hints));
    QVERIFY(values.at(0).trimmed().toUInt(nullptr, 16) & 0x2);
    QCOMPARE(values.at(2).trimmed().toUInt(nullptr, 16), 0u);

    program.terminate();
    QVERIFY(program.waitForFinished());
}

void TestStartup::qtOptionsAndDocumentsOpenTheWindow()
{
    // Qt's own option in its double-dash form and a document to open: a window, not the usage.
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(ZV_PROGRAM),
                  {QStringLiteral("--platform"), QStringLiteral("xcb"),
                   QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples/01_descript_valid.xml")});
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForWindow(program), program.readAllStandardError().constData());
    QVERIFY(!program.readAllStandardOutput().contains("--check"));
    program.terminate();
    QVERIFY(program.waitForFinished());
}

void TestStartup::closeDuringARunEndsAtOnce_data()
{
    QTest::addColumn<int>("signalNumber"); // 0: the close button
    QTest::newRow("close button") << 0;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestStartup::closeDuringARunEndsAtOnce()
{
    QFETCH(int, signalNumber);
    const QString documents = manyLargeDocuments();
    QVERIFY(!documents.isEmpty());

    QProcess program;
    QProcessEnvironment environment = programEnvironment();
    // Under the sanitizers the window system's plugins, already unloaded at exit, show as
    // leaks of unknown modules; what counts here is the exit itself.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), {documents});
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForScene(program), program.readAllStandardError().constData());

    // As a person would: F5 starts the check, then the close button of the title bar, above
    // the progress popup; or the system asks the program to stop. The check is under way once
    // the program reads documents, each of some megabytes.
    const qint64 readBefore = bytesRead(program);
    QVERIFY(readBefore >= 0);
    QVERIFY(pressF5InTheWindow());
    QTRY_VERIFY_WITH_TIMEOUT(bytesRead(program) > readBefore + (qint64(20) << 20), 60000);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(closeOrSignal(program, signalNumber));
    // Checking all the documents takes many minutes.
    QVERIFY2(program.waitForFinished(60000), "the program went on with its run after the close");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
}

void TestStartup::closeDuringAStuckCheckEndsAtOnce_data()
{
    QTest::addColumn<int>("signalNumber"); // 0: the close button
    QTest::newRow("close button") << 0;
    QTest::newRow("SIGTERM") << SIGTERM;
}

// A check stuck for hours in a schema pattern cannot be stopped; the program ends without it.
void TestStartup::closeDuringAStuckCheckEndsAtOnce()
{
    QFETCH(int, signalNumber);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString document = tmp.filePath(QStringLiteral("stuck.xml"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
               "instance\" xsi:noNamespaceSchemaLocation=\"backtracking.xsd\"><code>" +
               QByteArray(60, 'a') + "</code></dmodule>\n");
    file.close();
    // The schema folder the window starts with is the one remembered from the last start.
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("config/Quarnet")));
    QSettings settings(tmp.filePath(QStringLiteral("config/Quarnet/Zorvane 1.0.conf")),
                       QSettings::IniFormat);
    settings.setValue(
        QStringLiteral("folders/schemas"),
        QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/backtracking"));
    settings.sync();

    QProcess program;
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), {document});
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForScene(program), program.readAllStandardError().constData());

    // The check spins in the pattern: the program spends processor time while it waits for
    // nothing else.
    const qint64 ticksBefore = processorTicks(program);
    QVERIFY(ticksBefore >= 0);
    QVERIFY(pressF5InTheWindow());
    QTRY_VERIFY_WITH_TIMEOUT(processorTicks(program) > ticksBefore + sysconf(_SC_CLK_TCK), 60000);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(closeOrSignal(program, signalNumber));
    // The check would go on for hours.
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program went on after it was closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
}

void TestStartup::signalDuringADownload_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Stopped by the system in the middle of a download, the window ends as its close button ends
// it: the download folder goes with it.
void TestStartup::signalDuringADownload()
{
    QFETCH(int, signalNumber);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess program;
    QVERIFY2(startDownloadingWindow(program, tmp.path()),
             program.readAllStandardError().constData());

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QCOMPARE(downloadFolders(tmp.path()), QStringList());
}

void TestStartup::signalDuringACheck_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("underNohup");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    // Started with the signal ignored, the program leaves it ignored.
    QTest::newRow("SIGHUP under nohup") << SIGHUP << true;
}

// A check the system stops says so by its exit status, and its output, written as documents
// come, lacks the totals a finished run ends with.
void TestStartup::signalDuringACheck()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, underNohup);
    const QString documents = manyDocuments();
    QVERIFY(!documents.isEmpty());
    QProcess check;
    const QStringList arguments = {QStringLiteral("--check"), documents};
    if (underNohup)
        check.start(QStringLiteral("nohup"), QStringList{QStringLiteral(ZV_PROGRAM)} + arguments);
    else
        check.start(QStringLiteral(ZV_PROGRAM), arguments);
    QVERIFY(check.waitForStarted());
    // The first result shows the check under way, its handling of signals in place: a process
    // signalled before then, as a slow start under a sanitizer can be, ends as any would.
    QVERIFY(check.waitForReadyRead(120000));
    QCOMPARE(check.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(check.processId()), signalNumber), 0);
    QVERIFY(check.waitForFinished(600000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    if (underNohup) {
        QCOMPARE(check.exitCode(), 0);
        QVERIFY(check.readAllStandardOutput().contains("20001"));
        return;
    }
    QCOMPARE(check.exitCode(), 2);
    const QString output = QString::fromUtf8(check.readAllStandardOutput());
    QVERIFY(!output.contains(QStringLiteral("Итого")));
}

// A download folder of an instance that was killed stays behind; the next start removes it,
// but not the folder of an instance still running.
void TestStartup::abandonedDownloadFolderIsRemovedAtStart()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess killed;
    QVERIFY2(startDownloadingWindow(killed, tmp.path()), killed.readAllStandardError().constData());
    const QString abandoned = tmp.filePath(downloadFolders(tmp.path()).value(0));
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFileInfo::exists(abandoned + '/' + DownloadFolder::lockFileName));

    // This process plays the instance that is still running.
    const QString testName = QCoreApplication::applicationName();
    const bool tmpSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray testTmp = qgetenv("TMPDIR");
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane 1.0"));
    qputenv("TMPDIR", tmp.path().toUtf8());
    DownloadFolder running;
    QCoreApplication::setApplicationName(testName);
    if (tmpSet)
        qputenv("TMPDIR", testTmp);
    else
        qunsetenv("TMPDIR");
    QVERIFY(running.isValid());
    QCOMPARE(downloadFolders(tmp.path()).size(), 2);

    QProcess program;
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForWindow(program), program.readAllStandardError().constData());
    QCOMPARE(downloadFolders(tmp.path()), QStringList{QFileInfo(running.path()).fileName()});
    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFileInfo::exists(running.path()));
}

void TestStartup::rootDocument_data()
{
    QTest::addColumn<bool>("brokenInstallation");
    QTest::newRow("intact") << false;
    QTest::newRow("a module the root document imports is broken") << true;
}

void TestStartup::rootDocument()
{
    QFETCH(bool, brokenInstallation);

    // A copy of the program whose "imports" folder shadows a module that the root document
    // needs, as a damaged installation would.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("zorvane"));
    QVERIFY(QFile::copy(QStringLiteral(ZV_PROGRAM), program));
    if (brokenInstallation) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("imports/QtQuick/Layouts")));
        QFile qmldir(dir.filePath(QStringLiteral("imports/QtQuick/Layouts/qmldir")));
        QVERIFY(qmldir.open(QIODevice::WriteOnly));
        qmldir.write("module QtQuick.Layouts\nplugin qquicklayoutsplugin_missing\n");
    }

    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(program, QStringList());
    QVERIFY(process.waitForStarted());
    if (brokenInstallation) {
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 255); // -1 as an exit status
    } else {
        QVERIFY(waitForWindow(process));
        process.terminate();
        QVERIFY(process.waitForFinished());
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
