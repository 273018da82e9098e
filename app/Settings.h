#pragma once

#include <QString>
#include <QStringList>

// Values shared by several parts of the program that never change while it runs.
class Settings
{
public:
    Settings() = delete;

    static QString getBundledSchemaDirName();
    static const QStringList& getDefaultSchemaNames();
    static QString getNetSchemasBaseUrl();
    static QString getNetSchemasDisplayAddress();
    static QString getNetworkCheckAddress();
    // Where compiled schemas are kept between runs: zorvane in the user's cache folder.
    static QString grammarCacheDir();
};
