#pragma once

#include <QString>
#include <QStringList>

// The publisher's site that offers the official schema set. The program knows it from its
// build; the model that downloads the set is given it.
struct SchemaSite
{
    QString baseUrl;        // the folder address the schema files are fetched from
    QStringList fileNames;  // the files that make up the set
    QString displayAddress; // the address the user is shown for the downloaded set
    QString checkAddress;   // asked before a later download, to tell a lost connection apart
};
