#include "AppInfo.h"
#include "BackendSetup.h"
#include "CheckCommand.h"
#include "CommandLineHelp.h"
#include "ProgressLine.h"
#include "QtTranslations.h"
#include "Settings.h"
#include "SignalExit.h"
#include "ZorvaneVersion.h"
#include "selection/DownloadFolder.h"
#include "selection/FileChooserModel.h"
#include "validation/DetachedWork.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTextCodec>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#ifdef QT_QML_DEBUG
// Lets a Qt Quick debugger attach when the program is started with Qt's debugger argument.
#include <QtQml/qqmldebug.h>
#endif

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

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

// Only the program's own options lead to the batch mode; Qt's options (in either dash form)
// stay with Qt, and other arguments are documents to open in the window.
bool isBatchCommand(int argc, char** argv)
{
    if (argc < 2)
        return false;
    for (const char* option : {"--check", "--help", "--version"}) {
        if (std::strcmp(argv[1], option) == 0)
            return true;
    }
    return false;
}

// The documents named on the command line ("Open with" of a file manager), as the file URLs a
// drop delivers, so they pass the same checks.
QStringList documentUrls(const QStringList& arguments)
{
    QStringList urls;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')))
            urls.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString());
    }
    return urls;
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
        out << QCoreApplication::applicationName() << '\n';
        return CheckCommand::outputWritten(out, err) ? 0 : 2;
    }
    if (command == QLatin1String("--check")) {
        // A run the system stops writes no output and says so by its status.
        SignalExit signalExit(CheckCommand::UsageError);
        CheckCommand check(Settings::bundledSchemaDir(), out, err);
        check.setProgressShown(ProgressLine::suits(STDERR_FILENO));
        QObject::connect(&check, &CheckCommand::finished, &app, &QCoreApplication::exit);
        if (!check.start(arguments.mid(1)))
            return check.exitStatus();
        const int status = app.exec();
#ifndef __SANITIZE_ADDRESS__
        // Every output is complete by now. Freeing the grammars of a large schema set piece by
        // piece takes a tenth of a run, and the system takes the whole process back at once.
        // A build with sanitizers frees as usual, so that its leak check sees everything.
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
#endif
        return status;
    }
    out << CommandLineHelp::usage();
    if (!CheckCommand::outputWritten(out, err))
        return 2;
    return command == QLatin1String("--help") ? 0 : 2;
}

int runWindow(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(ZORVANE_PROGRAM_NAME));
    ensureUtf8FileNames();
    QtTranslations::install(app);
    // Stopped by the system, the window ends as its close button ends it.
    SignalExit signalExit(0);
    DownloadFolder::removeAbandoned();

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
    if (!engine.rootObjects().isEmpty())
        setDialogParent(engine, qobject_cast<QWindow*>(engine.rootObjects().constFirst()));

    const QStringList documents = documentUrls(QCoreApplication::arguments().mid(1));
    if (!documents.isEmpty()) {
        auto* chooser = context->contextProperty(QStringLiteral("xmlFileChooserModel"))
                            .value<FileChooserModel*>();
        // After the window has come up, so that a refusal reaches its message popup.
        QTimer::singleShot(0, chooser, [chooser, documents] { chooser->dropXmlFiles(documents); });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QCoreApplication::setApplicationName(QStringLiteral(ZORVANE_PROGRAM_NAME));

    const int status = isBatchCommand(argc, argv) ? runBatch(argc, argv) : runWindow(argc, argv);
    return DetachedWork::endProcessIfBusy(status);
}
