#pragma once

#include "RuleFinding.h"
#include "SchemaSource.h"
#include "ValidatorError.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// The outcome of checking one document. The verdict and the error count are decided once, by
// whoever checked the document; everything that shows the outcome reads them and never
// guesses it from the records. Built from records alone, a report conforms when it has none
// and counts each of them.
class FileValidationReport
{
public:
    FileValidationReport() = default;
    FileValidationReport(QString filename, QVector<ValidatorError> errors, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         SchemaSource::DataSource schemaSource = SchemaSource::Local);
    FileValidationReport(QString filename, QString error, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         SchemaSource::DataSource schemaSource = SchemaSource::Local);

    // Gives the records that do not name their check yet the given one (DiagnosticRule).
    void setRule(const QString& rule);
    // False when the document could not be checked against its schema at all: it could not
    // be read or parsed, or its schema was not named, not found or not usable.
    bool wasChecked() const;
    // Conforms to its schema and, when they were checked, to the business rules, and every
    // reference it makes, when they were checked, leads somewhere.
    bool passes() const { return conforms && ruleViolationCount == 0 && refViolationCount == 0; }
    // The findings beyond the schema in the order every output gives them: business rules,
    // then references.
    QVector<RuleFinding> findings() const { return ruleFindings + refFindings; }

    QString filename;
    QVector<ValidatorError> errors;
    QString schema;
    SchemaSource::DataSource schemaSource = SchemaSource::Local;
    bool xmlStructureError = false;
    bool conforms = false;
    // Errors counted against the document; each of them is one of the records.
    int errorCount = 0;

    // The business rules, when the run checks them: the rule sets applied (nearest first),
    // what they found, and how many of the findings are errors that count against the document.
    bool rulesChecked = false;
    QStringList rulesFiles;
    QVector<RuleFinding> ruleFindings;
    int ruleViolationCount = 0;

    // The references to other modules, illustrations and elements, when the run checks them:
    // those that lead nowhere, and how many of the findings are errors.
    bool refsChecked = false;
    QVector<RuleFinding> refFindings;
    int refViolationCount = 0;
};

Q_DECLARE_METATYPE(FileValidationReport)
