#pragma once

#include "CheckKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <memory>

class FileDialogs;
class XmlComponent;

// The window's choice of one check beyond the schema: whether the runs make it, and the folder
// looked in after the documents' own for what the check needs (BREX files, the modules and
// illustrations referred to). Both are remembered from one start to the next, under the names
// the kind gives, and handed to the controller as they change.
class CheckChoice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The kind's id, which names the scene's controls of the choice.
    Q_PROPERTY(QString kind READ kind CONSTANT)
    // The kind's name, on the strip of checks.
    Q_PROPERTY(QString name READ name CONSTANT)
    // The switch's text.
    Q_PROPERTY(QString label READ label CONSTANT)
    // How the schema pane tells of the folder.
    Q_PROPERTY(QString folderLabel READ folderLabel CONSTANT)
    Q_PROPERTY(QString withFolderText READ withFolderText CONSTANT)
    Q_PROPERTY(QString withoutFolderText READ withoutFolderText CONSTANT)

public:
    // entry: one of CheckKinds::switchable(), which outlives the choice.
    CheckChoice(const CheckKinds::Switchable& entry, XmlComponent* component,
                QObject* parent = nullptr);
    ~CheckChoice() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString folder() const { return m_folder; }
    QString kind() const;
    QString name() const;
    QString label() const;
    QString folderLabel() const { return m_wording.label; }
    QString withFolderText() const { return m_wording.withFolder; }
    QString withoutFolderText() const { return m_wording.withoutFolder; }
    // An empty folder leaves only the documents' own folders to look in.
    void setFolder(const QString& folder);

    // Asks the user for the folder; false when the user gave none.
    Q_INVOKABLE bool chooseFolder();
    // Replaces the folder dialog, so that tests can answer in the user's place.
    void setDialogs(std::unique_ptr<FileDialogs> dialogs);
    void setDialogParent(QWindow* window);

signals:
    void enabledChanged(bool enabled);
    void folderChanged(const QString& folder);

private:
    void apply();
    QString enabledKey() const;

    const CheckKind& m_kind;
    const CheckKinds::FolderWording m_wording;
    QPointer<XmlComponent> m_component;
    std::unique_ptr<FileDialogs> m_dialogs;
    bool m_enabled = false;
    QString m_folder;
};
