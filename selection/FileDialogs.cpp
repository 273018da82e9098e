#include "FileDialogs.h"

#include <QFileDialog>

int FileDialogs::run(QFileDialog& dialog, QWindow* parent)
{
    if (parent) {
        // The dialog's own window is made now, so that it can be tied to the parent before it
        // is shown; native dialogs take their parent from it as well.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(parent);
    }
    const int result = dialog.exec();
    if (parent)
        parent->requestActivate();
    return result;
}

QStringList FileDialogs::getOpenFileNames(const QString& caption, const QString& filter)
{
    QFileDialog dialog(nullptr, caption, m_startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (run(dialog, m_parent) != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString FileDialogs::getExistingDirectory(const QString& caption)
{
    QFileDialog dialog(nullptr, caption, m_startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog shows the files of a folder too, so the user sees what will be listed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (run(dialog, m_parent) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}
