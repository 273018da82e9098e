#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The real program on a real X server (Xvfb), observed from outside with the X utilities.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowOnScreen();
    void qtOptionsAndDocumentsOpenTheWindow();
    void closeDuringARunEndsAtOnce();
    void rootDocument_data();
    void rootDocument();

private:
    QProcessEnvironment programEnvironment() const;
    QString x11(const QString& tool, const QStringList& arguments) const;
    bool waitForWindow(QProcess& program);

    QProcess m_server;
    QString m_display;
};

void TestStartup::initTestCase()
{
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (program.state() != QProcess::Running)
            return false;
        if (!x11(QStringLiteral("xwininfo"),
                 {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")})
                 .isEmpty())
            return true;
        QTest::qWait(200);
    }
    return false;
}

static int field(const QString& text, const QString& name)
{
    const QRegularExpression pattern(QRegularExpression::escape(name) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -100000;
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

void TestStartup::closeDuringARunEndsAtOnce()
{
    // Enough documents that the run outlasts the close by far in any build: names linked to
    // one file, so they cost no disk.
    QTemporaryDir documents;
    const QString original = documents.filePath(QStringLiteral("образец.xml"));
    QVERIFY(QFile::copy(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples/01_descript_valid.xml"),
                        original));
    for (int i = 0; i < 20000; ++i) {
        const QString path = documents.filePath(QStringLiteral("документ %1.xml").arg(i));
        QVERIFY(::link(QFile::encodeName(original).constData(),
                       QFile::encodeName(path).constData()) == 0);
    }

    // How long this build takes to check them without a window: a close that waited for the
    // run would take about as long.
    QProcess batch;
    QElapsedTimer batchClock;
    batchClock.start();
    batch.start(QStringLiteral(ZV_PROGRAM), {QStringLiteral("--check"), documents.path()});
    QVERIFY(batch.waitForFinished(600000));
    const qint64 batchTime = batchClock.elapsed();
    QCOMPARE(batch.exitCode(), 0);

    QProcess program;
    QProcessEnvironment environment = programEnvironment();
    // Under the sanitizers the window system's plugins, already unloaded at exit, show as
    // leaks of unknown modules; what counts here is the exit itself.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), {documents.path()});
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitForWindow(program), program.readAllStandardError().constData());

    // As a person would: F5 starts the check, then the close button of the title bar, above
    // the progress popup.
    const auto xdotool = [this](const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(programEnvironment());
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished() && tool.exitCode() == 0;
    };
    const QString window =
        x11(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Zorvane 1.0")});
    const int left = field(window, QStringLiteral("Absolute upper-left X"));
    const int top = field(window, QStringLiteral("Absolute upper-left Y"));
    QTest::qWait(500);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(left + 700),
                     QString::number(top + 400), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F5")}));
    QTest::qWait(300);
    QCOMPARE(program.state(), QProcess::Running);
    // The close button: the rightmost square of the 34-pixel title bar, 20 pixels from the edge.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(left + 1410 - 20 - 17),
                     QString::number(top + 17), QStringLiteral("click"), QStringLiteral("1")}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.waitForFinished(600000));
    const QString times = QStringLiteral("closing took %1 ms, checking without a window %2 ms")
                              .arg(clock.elapsed())
                              .arg(batchTime);
    qInfo("%s", qPrintable(times));
    QVERIFY2(clock.elapsed() < batchTime / 2, qPrintable(times));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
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

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
