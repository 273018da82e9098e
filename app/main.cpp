#include "AppInfo.h"
#include "BackendSetup.h"
#include "CheckCommand.h"
#include "Settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>
#ifdef QT_QML_DEBUG
// Lets a Qt Quick debugger attach when the program is started with Qt's debugger argument.
#include <QtQml/qqmldebug.h>
#endif

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

namespace {

// Xerces opens files through the local code page, and Qt decodes file names with it. Under the
// C locale neither can handle Cyrillic names, so a locale without UTF-8 gets UTF-8 for
// character types only.
void ensureUtf8FileNames()
{
    const QByteArray codeset(nl_langinfo(CODESET));
    if (codeset.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        return;
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

QString bundledSchemaDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                    Settings::getBundledSchemaDirName());
}

// Double-dash options belong to the batch mode (Qt's own options have a single dash), so a
// mistyped one gets the usage text instead of a window.
bool isBatchCommand(int argc, char** argv)
{
    return argc > 1 && std::strncmp(argv[1], "--", 2) == 0;
}

int runBatch(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ensureUtf8FileNames();

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("--version")) {
        out << QCoreApplication::applicationName() << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("--check")) {
        CheckCommand check(bundledSchemaDir(), out, err);
        QObject::connect(&check, &CheckCommand::finished, &app, &QCoreApplication::exit);
        if (!check.start(arguments.mid(1)))
            return check.exitStatus();
        return app.exec();
    }
    out << CheckCommand::usage();
    out.flush();
    return command == QLatin1String("--help") ? 0 : 2;
}

int runWindow(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane 1.0"));
    ensureUtf8FileNames();

    loadBundledFonts();
    QApplication::setFont(QFont(QStringLiteral("Roboto")));

    QQmlApplicationEngine engine;
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("appArguments"), QCoreApplication::arguments());
    context->setContextProperty(QStringLiteral("appName"), QCoreApplication::applicationName());
    QString version;
    QString releaseDate;
    getAppInfo(version, releaseDate);
    context->setContextProperty(QStringLiteral("appReleaseDate"), releaseDate);
    context->setContextProperty(QStringLiteral("appVersion"), version);

    setupBackend(app, engine);

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    engine.addImportPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                  QStringLiteral("/imports")));

    const QUrl rootUrl(QStringLiteral("qrc:/main.qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [rootUrl](QObject* obj, const QUrl& objUrl) {
            if (!obj && objUrl == rootUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    engine.load(rootUrl);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane 1.0"));

    if (isBatchCommand(argc, argv))
        return runBatch(argc, argv);
    return runWindow(argc, argv);
}
