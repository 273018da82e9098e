#include "CheckCommand.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextCodec>
#include <QTextStream>

#include <clocale>
#include <cstdio>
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
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                    + Settings::getBundledSchemaDirName());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane 1.0"));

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
    return command == QLatin1String("--help") || command.isEmpty() ? 0 : 2;
}
