#pragma once

#include "app/XmlComponent.h"

#include <QSignalSpy>
#include <QStringList>

// Runs the real controller and its worker over the small documents kept beside these tests.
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

// Starts a run as the window does and waits until it is complete.
inline bool run(XmlComponent& component, const QStringList& files)
{
    QSignalSpy complete(&component, &XmlComponent::validationComplete);
    component.reset();
    component.runValidation(files);
    return complete.wait(60000);
}

} // namespace FixtureRun
