#pragma once

#include "ValidatorError.h"
#include "selection/FileChooserModel.h"

#include <QString>
#include <QVector>

// The outcome of checking one document.
class FileValidationReport
{
public:
    FileValidationReport() = default;
    FileValidationReport(QString filename, QVector<ValidatorError> errors, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         FileChooserModel::DataSource schemaSource = FileChooserModel::Local);
    FileValidationReport(QString filename, QString error, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         FileChooserModel::DataSource schemaSource = FileChooserModel::Local);

    QString filename;
    QVector<ValidatorError> errors;
    QString schema;
    FileChooserModel::DataSource schemaSource = FileChooserModel::Local;
    bool xmlStructureError = false;
};
