/*
 * Keeps whether business-rule checks run and which folder they look in, reads both from settings
 * when constructed, and hands them to the controller through apply whenever either changes.
 * setEnabled and setFolder store the new value, apply it, then emit; chooseFolder goes through the
 * dialogs and ends in setFolder.
 */
#include "BusinessRulesChoice.h"

#include "RememberedFolders.h"
#include "XmlComponent.h"
#include "selection/FileDialogs.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString enabledKey = QStringLiteral("checks/businessRules");

} // namespace

BusinessRulesChoice::BusinessRulesChoice(XmlComponent* component, QObject* parent)
    : QObject(parent)
    , m_component(component)
    , m_dialogs(std::make_unique<FileDialogs>())
    , m_enabled(QSettings().value(enabledKey, false).toBool())
{
    // A remembered folder that has gone since is not looked in.
    const QString remembered = RememberedFolders::rulesFolder();
    if (QFileInfo(remembered).isDir())
        m_folder = remembered;
    // Applied at once, so the controller holds the stored choice from construction on.
    apply();
}

BusinessRulesChoice::~BusinessRulesChoice() = default;

void BusinessRulesChoice::setEnabled(bool enabled)
{
    // An unchanged value writes no setting, applies nothing and emits no signal.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    QSettings().setValue(enabledKey, enabled);
    apply();
    emit enabledChanged(enabled);
}

void BusinessRulesChoice::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    RememberedFolders::setRulesFolder(folder);
    apply();
    emit folderChanged(folder);
}

bool BusinessRulesChoice::chooseFolder()
{
    m_dialogs->setStartFolder(m_folder);
    const QString chosen =
        m_dialogs->getExistingDirectory(QStringLiteral("Папка модулей бизнес-правил (BREX)"));
    // An empty answer leaves the folder and the controller as they were.
    if (chosen.isEmpty())
        return false;
    setFolder(chosen);
    return true;
}

void BusinessRulesChoice::setDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

void BusinessRulesChoice::setDialogParent(QWindow* window)
{
    m_dialogs->setParentWindow(window);
}

void BusinessRulesChoice::apply()
{
    // An empty folder is handed on as an empty list, not a list holding one empty path.
    if (m_component)
        m_component->setBusinessRules(m_enabled,
                                      m_folder.isEmpty() ? QStringList() : QStringList{m_folder});
}
