#pragma once

#include "selection/SchemaSite.h"

#include <QString>

// Values shared by several parts of the program that never change while it runs.
class Settings
{
public:
    Settings() = delete;

    // The schema folder installed beside the executable.
    static QString bundledSchemaDir();
    // The publisher's site of the official schema set.
    static SchemaSite schemaSite();
    // Where compiled schemas are kept between runs: zorvane in the user's cache folder.
    static QString grammarCacheDir();
};
