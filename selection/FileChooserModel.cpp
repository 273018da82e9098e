#include "FileChooserModel.h"

FileChooserModel::FileChooserModel(QObject* parent)
    : QStandardItemModel(parent)
{
}
