#pragma once

#include "FileValidationReport.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The checks of a document beyond its schema, supplied by a layer above this one and run on the
// checking threads right after the schema check of each well-formed document.
class DocumentRules
{
public:
    virtual ~DocumentRules() = default;

    // The kinds of check (CheckKind::id) these are, in the order their findings come.
    virtual QStringList checks() const = 0;
    // Before the first document of a run, on the run's thread, with all the run's documents:
    // what was read for an earlier run is read afresh, so that a rule set edited or a file
    // delivered between runs takes effect.
    virtual void startRun(const QStringList& documents) = 0;
    // Adds the findings to the report. Called on several threads at once.
    virtual void check(const QString& filename, const QString& schemaName,
                       FileValidationReport& report) const = 0;
    // Records in the report that check() failed unexpectedly, for the reason given.
    virtual void failed(const QString& why, FileValidationReport& report) const = 0;
    // What the run found about itself rather than about a document (a rule that cannot be
    // evaluated), each once, in an order that does not depend on the order of the documents.
    // After the last document of the run.
    virtual QVector<Finding> runFindings() const = 0;

    // Records in the report that the checks could not judge the document, for the fault given.
    void notChecked(const DocumentFault& fault, FileValidationReport& report) const
    {
        for (const QString& check : checks())
            report.addCheck(check).fault = fault;
    }
};
