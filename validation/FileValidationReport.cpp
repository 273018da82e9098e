#include "FileValidationReport.h"

#include "DiagnosticRule.h"

#include <algorithm>

FileValidationReport::FileValidationReport(QString filename, QVector<ValidatorError> errors,
                                           bool xmlStructureError, QString schema,
                                           SchemaSource::DataSource schemaSource)
    : filename(std::move(filename))
    , errors(std::move(errors))
    , schema(std::move(schema))
    , schemaSource(schemaSource)
    , xmlStructureError(xmlStructureError)
    , conforms(this->errors.isEmpty() && !xmlStructureError)
    , errorCount(this->errors.size())
{}

FileValidationReport::FileValidationReport(QString filename, QString error, bool xmlStructureError,
                                           QString schema, SchemaSource::DataSource schemaSource)
    : filename(filename)
    , errors{ValidatorError(filename, std::move(error))}
    , schema(std::move(schema))
    , schemaSource(schemaSource)
    , xmlStructureError(xmlStructureError)
    , errorCount(1)
{}

void FileValidationReport::setRule(const QString& rule)
{
    for (ValidatorError& record : errors) {
        if (record.getRule().isEmpty())
            record.setRule(rule);
    }
}

bool FileValidationReport::wasChecked() const
{
    return !xmlStructureError &&
           std::none_of(errors.cbegin(), errors.cend(), [](const ValidatorError& record) {
               return DiagnosticRule::leavesDocumentUnchecked(record.getRule());
           });
}
