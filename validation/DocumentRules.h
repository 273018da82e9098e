#pragma once

#include "FileValidationReport.h"

#include <QString>
#include <QStringList>

// The checks of a document beyond its schema, supplied by a layer above this one and run on the
// checking threads right after the schema check of each well-formed document.
class DocumentRules
{
public:
    virtual ~DocumentRules() = default;

    // Before the first document of a run, on the run's thread, with all the run's documents:
    // what was read for an earlier run is read afresh, so that a rule set edited or a file
    // delivered between runs takes effect.
    virtual void startRun(const QStringList& documents) = 0;
    // Adds the findings to the report. Called on several threads at once.
    virtual void check(const QString& filename, const QString& schemaName,
                       FileValidationReport& report) const = 0;
    // Records in the report that check() failed unexpectedly, for the reason given.
    virtual void failed(const QString& why, FileValidationReport& report) const = 0;
};
