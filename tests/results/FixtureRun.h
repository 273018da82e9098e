#pragma once

#include "validation/XmlValidationWorker.h"

#include <QObject>
#include <QStringList>
#include <QVector>

// Real runs of the worker over the small documents kept beside these tests.
namespace FixtureRun {

inline QString schemaDir()
{
    return QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/results/fixtures/schemas");
}

inline QString documentDir()
{
    return QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/results/fixtures/documents");
}

inline QStringList documents(const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(documentDir() + QLatin1Char('/') + name);
    return paths;
}

// Checks the files against the schemas of the folder the user chose, on this thread, as the
// program's worker does; every receiver of the worker's reports gets them on the way. Returns
// the reports in the order of the files.
inline QVector<FileValidationReport> run(XmlValidationWorker& worker, const QString& schemaDir,
                                         const QStringList& files)
{
    QVector<FileValidationReport> reports;
    QObject collector;
    QObject::connect(&worker, &XmlValidationWorker::errorsForFile, &collector,
                     [&reports](const FileValidationReport& report) { reports.append(report); });
    worker.reset();
    worker.setXsdDir(schemaDir, SchemaSource::Local);
    worker.run(files);
    return reports;
}

} // namespace FixtureRun
