#pragma once

#include <QString>

// The command line's documentation, kept once: the same tables give the text of --help and the
// manual page zorvane(1), so an option documented in one is documented in the other.
class CommandLineHelp
{
public:
    // The text --help prints.
    static QString usage();
    // The manual page in roff (man(7) macros), dated with the given release date; programFolder
    // is where the package installs the program and its schema folder.
    static QString manPage(const QString& version, const QString& date,
                           const QString& programFolder);
};
