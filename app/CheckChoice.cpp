#include "CheckChoice.h"

#include "RememberedFolders.h"
#include "XmlComponent.h"
#include "selection/FileDialogs.h"

#include <QFileInfo>
#include <QSettings>

// What tells the checks apart: where their choice is remembered, what the folder dialog asks
// for and which of the controller's setters takes the choice.
struct CheckChoice::Traits
{
    const char* enabledKey;
    QString (*rememberedFolder)();
    void (*rememberFolder)(const QString& folder);
    const char* dialogTitle;
    void (XmlComponent::*apply)(bool check, const QStringList& folders);
};

const CheckChoice::Traits& CheckChoice::traitsOf(Check check)
{
    static const Traits businessRules = {
        "checks/businessRules", &RememberedFolders::rulesFolder, &RememberedFolders::setRulesFolder,
        "Папка модулей бизнес-правил (BREX)", &XmlComponent::setBusinessRules};
    static const Traits references = {"checks/references", &RememberedFolders::referencesFolder,
                                      &RememberedFolders::setReferencesFolder,
                                      "Папка модулей и иллюстраций для ссылок",
                                      &XmlComponent::setReferences};
    return check == References ? references : businessRules;
}

CheckChoice::CheckChoice(Check check, XmlComponent* component, QObject* parent)
    : QObject(parent)
    , m_traits(traitsOf(check))
    , m_component(component)
    , m_dialogs(std::make_unique<FileDialogs>())
    , m_enabled(QSettings().value(QLatin1String(m_traits.enabledKey), false).toBool())
{
    // A remembered folder that has gone since is not looked in.
    const QString remembered = m_traits.rememberedFolder();
    if (QFileInfo(remembered).isDir())
        m_folder = remembered;
    apply();
}

CheckChoice::~CheckChoice() = default;

void CheckChoice::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    QSettings().setValue(QLatin1String(m_traits.enabledKey), enabled);
    apply();
    emit enabledChanged(enabled);
}

void CheckChoice::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_traits.rememberFolder(folder);
    apply();
    emit folderChanged(folder);
}

bool CheckChoice::chooseFolder()
{
    m_dialogs->setStartFolder(m_folder);
    const QString chosen = m_dialogs->getExistingDirectory(QString::fromUtf8(m_traits.dialogTitle));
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

void CheckChoice::apply()
{
    if (m_component)
        (m_component->*m_traits.apply)(m_enabled,
                                       m_folder.isEmpty() ? QStringList() : QStringList{m_folder});
}
