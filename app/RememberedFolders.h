#pragma once

#include <QString>

// What the program remembers of the user's folders from one start to the next, in the user's
// settings of the program: the schema folder or catalog the user chose, the folder the
// documents came from last, the folders of the checks beyond the schema, and whether the folders
// below a chosen folder were taken.
class RememberedFolders
{
public:
    RememberedFolders() = delete;

    // The user's own schema folder; empty when the default or a downloaded set was in use.
    static QString schemaFolder();
    static void setSchemaFolder(const QString& folder);
    // The XML catalog the user chose as the schema set; empty when a folder is in use.
    static QString schemaCatalog();
    static void setSchemaCatalog(const QString& file);
    // Where the documents were last chosen.
    static QString documentFolder();
    static void setDocumentFolder(const QString& folder);
    // The folder the user chose for a check beyond the schema (BREX files, the modules and
    // illustrations referred to), by the check's settings name; empty when none.
    static QString checkFolder(const QString& settingsName);
    static void setCheckFolder(const QString& settingsName, const QString& folder);
    // The user's last answer to whether a folder's sub-folders are checked too; yes at first.
    static bool includeSubFolders();
    static void setIncludeSubFolders(bool include);
};
