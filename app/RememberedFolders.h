#pragma once

#include <QString>

// What the program remembers of the user's folders from one start to the next, in the user's
// settings of the program: the schema folder the user chose, the folder the documents came
// from last, the folder of business rules and the folder references are looked for in.
class RememberedFolders
{
public:
    RememberedFolders() = delete;

    // The user's own schema folder; empty when the default or a downloaded set was in use.
    static QString schemaFolder();
    static void setSchemaFolder(const QString& folder);
    // Where the documents were last chosen.
    static QString documentFolder();
    static void setDocumentFolder(const QString& folder);
    // The folder of BREX files the user chose; empty when none.
    static QString rulesFolder();
    static void setRulesFolder(const QString& folder);
    // The folder of modules and illustrations the user chose for references; empty when none.
    static QString referencesFolder();
    static void setReferencesFolder(const QString& folder);
};
