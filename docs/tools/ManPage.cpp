// Build tool: writes the manual page zorvane(1) from the same tables as the program's --help.
//
//   zv_manpage OUTPUT VERSION DATE PROGRAM_FOLDER
#include "app/CommandLineHelp.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: zv_manpage OUTPUT VERSION DATE PROGRAM_FOLDER\n";
        return 2;
    }
    QSaveFile page(args.at(1));
    if (!page.open(QIODevice::WriteOnly)) {
        err << "cannot write " << args.at(1) << ": " << page.errorString() << '\n';
        return 1;
    }
    page.write(CommandLineHelp::manPage(args.at(2), args.at(3), args.at(4)).toUtf8());
    if (!page.commit()) {
        err << "cannot write " << args.at(1) << ": " << page.errorString() << '\n';
        return 1;
    }
    return 0;
}
