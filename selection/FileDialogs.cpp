#include "FileDialogs.h"

#include <QFileDialog>

QStringList FileDialogs::getOpenFileNames(const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileNames(nullptr, caption, QString(), filter);
}

QString FileDialogs::getExistingDirectory(const QString& caption)
{
    // Qt's own dialog shows the files of a folder too, so the user sees what will be listed.
    return QFileDialog::getExistingDirectory(nullptr, caption, QString(),
                                             QFileDialog::DontUseNativeDialog);
}
