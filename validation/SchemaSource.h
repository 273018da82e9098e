#pragma once

#include <QObject>

// Where the schema folder of a check comes from. The engine records it in each report; the
// report, the result list and the scene word their texts by it.
struct SchemaSource
{
    Q_GADGET

public:
    enum DataSource {
        Local = 0,   // a folder the user dropped or chose
        Network = 1, // the downloaded official set in a temporary folder
        Bundled = 2, // "data_schemas" beside the executable
    };
    Q_ENUM(DataSource)
};
