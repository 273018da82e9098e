#pragma once

#include "ModuleName.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>

// What one folder holds, listed once: its modules by the names of their files and, for the XML
// documents whose names do not tell the whole identification, by the identification each gives
// itself — those are read once, when a module is first looked for among them; and every entry
// by its name, for files a document names by a path. Names are looked up with letter case
// ignored. Checking threads share one.
class ModuleFolder
{
public:
    // The folder is listed at once.
    explicit ModuleFolder(const QString& folder);

    struct Module
    {
        ModuleName name;
        QString path;
    };

    struct Found
    {
        // The file, when there is one that can be read.
        QString path;
        // Otherwise the path of an entry of the name that is not a readable file (a folder, a
        // file without permission to read it), when there is one: what to tell the user.
        QString unusable;
    };

    // The modules of the key (ModuleName::key) by the names of their files, in name order.
    QVector<Module> named(const QString& key) const;
    // The modules of the key by their own identification, of the XML documents whose names do
    // not tell the whole of it.
    QVector<Module> identified(const QString& key) const;
    // A module that satisfies wanted and can be read, by its name first and then by its own
    // identification; of several, the highest issue.
    Found findModule(const ModuleName& wanted) const;
    // The entry of that name.
    Found findFile(const QString& name) const;
    // Whether the file opens for reading. Remembered for each file: many documents refer to
    // the same module.
    bool readable(const QString& path) const;

private:
    Found best(const QVector<Module>& modules, const ModuleName& wanted) const;

    // Lower-case name to the entries of that name: files, and the entries that are no files.
    QHash<QString, QStringList> m_files;
    QHash<QString, QString> m_unusable;
    QHash<QString, QVector<Module>> m_byName;
    QHash<QString, QString> m_unusableModules;
    QStringList m_unconventional;
    mutable std::once_flag m_contentsRead;
    mutable QHash<QString, QVector<Module>> m_byContent;
    mutable std::mutex m_readableMutex;
    mutable QHash<QString, bool> m_readable;
};
