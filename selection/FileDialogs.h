#pragma once

#include <QString>
#include <QStringList>

// The dialogs through which the user picks documents and folders. They sit behind this class
// so that tests can answer in the user's place.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Several existing files; an empty list when the user cancelled.
    virtual QStringList getOpenFileNames(const QString& caption, const QString& filter);
    // One folder; an empty path when the user cancelled.
    virtual QString getExistingDirectory(const QString& caption);
};
