#pragma once

#include <QStandardItemModel>

// The list model behind the document list and the schema list.
class FileChooserModel : public QStandardItemModel
{
    Q_OBJECT

public:
    // Where a schema folder comes from.
    enum DataSource {
        Local = 0,   // a folder the user dropped or chose
        Network = 1, // the downloaded official set in a temporary folder
        Bundled = 2, // "data_schemas" beside the executable
    };
    Q_ENUM(DataSource)

    explicit FileChooserModel(QObject* parent = nullptr);
};
