/*
 * Implements one switchable check's choice: the enabled flag is read from settings under
 * enabledKey, the folder from RememberedFolders under the kind's settings name, and apply hands
 * both to the controller's setCheck under the kind's id. The setters store, apply and then emit,
 * and do nothing for an unchanged value; chooseFolder ends in setFolder.
 */
#include "CheckChoice.h"

#include "RememberedFolders.h"
#include "XmlComponent.h"
#include "selection/FileDialogs.h"
#include "validation/CheckKind.h"

#include <QFileInfo>
#include <QSettings>

CheckChoice::CheckChoice(const CheckKinds::Switchable& entry, XmlComponent* component,
                         QObject* parent)
    : QObject(parent)
    , m_kind(entry.kind())
    , m_wording(entry.folder)
    , m_component(component)
    , m_dialogs(std::make_unique<FileDialogs>())
    , m_enabled(QSettings().value(enabledKey(), false).toBool())
{
    // A remembered folder that has gone since is not looked in.
    const QString remembered = RememberedFolders::checkFolder(m_kind.choice.settingsName);
    if (QFileInfo(remembered).isDir())
        m_folder = remembered;
    // Applied at once, so the controller holds the stored choice from construction on.
    apply();
}

CheckChoice::~CheckChoice() = default;

void CheckChoice::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Each kind has its own key, so switching one check leaves the other checks' settings
    // untouched.
    QSettings().setValue(enabledKey(), enabled);
    apply();
    emit enabledChanged(enabled);
}

void CheckChoice::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    // An empty folder is remembered as well, so the next start looks only in the documents' own
    // folders.
    RememberedFolders::setCheckFolder(m_kind.choice.settingsName, folder);
    apply();
    emit folderChanged(folder);
}

bool CheckChoice::chooseFolder()
{
    m_dialogs->setStartFolder(m_folder);
    const QString chosen = m_dialogs->getExistingDirectory(m_kind.choice.folderDialogTitle);
    // An empty answer leaves the folder and the controller as they were.
    if (chosen.isEmpty())
        return false;
    setFolder(chosen);
    return true;
}

void CheckChoice::setDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

void CheckChoice::setDialogParent(QWindow* window)
{
    m_dialogs->setParentWindow(window);
}

QString CheckChoice::kind() const
{
    return m_kind.id;
}

QString CheckChoice::name() const
{
    return m_kind.name;
}

QString CheckChoice::label() const
{
    return m_kind.choice.label;
}

QString CheckChoice::enabledKey() const
{
    // For a settings name X the key is "checks/X".
    return QStringLiteral("checks/") + m_kind.choice.settingsName;
}

void CheckChoice::apply()
{
    // m_component is a QPointer: once the controller is destroyed, apply does nothing.
    if (m_component)
        m_component->setCheck(m_kind.id, m_enabled,
                              m_folder.isEmpty() ? QStringList() : QStringList{m_folder});
}
