#pragma once

#include "modules/ModuleName.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What one folder holds, for finding what references lead to: its modules by their names and,
// for the XML files whose names do not tell the whole identification, by the identification the
// files give themselves — those are read only once a module is not found by name. Names are
// looked up with letter case ignored. Not thread-safe.
class ModuleFolderIndex
{
public:
    // The folder is listed at once.
    explicit ModuleFolderIndex(const QString& folder);

    struct Found
    {
        // The file, when there is one that can be read.
        QString path;
        // Otherwise the path of an entry of the name that is not a readable file (a folder, a
        // file without permission to read it), when there is one: what to tell the user.
        QString unusable;
    };

    // A module that satisfies wanted; of several, the highest issue.
    Found findModule(const ModuleName& wanted);
    // The entry of that name.
    Found findFile(const QString& name);

private:
    struct Module
    {
        ModuleName name;
        QString path;
    };

    Found best(const QVector<Module>& modules, const ModuleName& wanted);
    // Tried once per file: many documents refer to the same module.
    bool readable(const QString& path);
    void readUnconventional();
    // The identification in identAndStatusSection, read up to there only.
    static ModuleName ownName(const QString& path);

    QString m_folder;
    // Lower-case name to the entries of that name: files, and the entries that are no files.
    QHash<QString, QStringList> m_files;
    QHash<QString, QString> m_unusable;
    QHash<QString, QVector<Module>> m_byName;
    QHash<QString, QString> m_unusableModules;
    QStringList m_unconventional;
    bool m_contentsRead = false;
    QHash<QString, bool> m_readable;
    QHash<QString, QVector<Module>> m_byContent;
};
