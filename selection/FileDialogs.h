#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

class QFileDialog;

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

    // The window the dialogs belong to: they stand over it, and it gets the keyboard back
    // when they close.
    void setParentWindow(QWindow* window) { m_parent = window; }
    // Where the next dialog opens; empty for the current folder.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    // Shows a dialog over parent, modal, and hands the keyboard back to parent afterwards.
    // A frameless window is no widget, so nothing else ties the dialog to it.
    static int run(QFileDialog& dialog, QWindow* parent);

private:
    QPointer<QWindow> m_parent;
    QString m_startFolder;
};
