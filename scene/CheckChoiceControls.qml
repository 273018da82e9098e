import QtQuick 2.15
import QtQuick.Controls 2.15

// A check beyond the schema as the schema pane offers it: its switch, and under it the folder
// looked in after each document's own, which only matters while the check is switched on.
Column {
    id: rootItem

    // The back end's choice of the check: its kind and wording, enabled, folder and
    // chooseFolder().
    required property QtObject choice
    // The controls are named after the kind: "checkRulesSwitch", "rulesFolderButton".
    readonly property string kindTitle: choice.kind.charAt(0).toUpperCase() + choice.kind.slice(1)

    spacing: 10

    Switch {
        id: toggle
        objectName: "check" + rootItem.kindTitle + "Switch"
        text: rootItem.choice.label
        font: fonts.errorViewText
        checked: rootItem.choice.enabled
        onToggled: rootItem.choice.enabled = checked
    }
    DoubleLineButton {
        id: folderButton
        objectName: rootItem.choice.kind + "FolderButton"
        width: parent.width
        enabled: toggle.checked
        opacity: enabled ? 1 : 0.5
        iconSource: "icons/file_user.svg"
        label: rootItem.choice.folderLabel
        description: rootItem.choice.folder.length > 0
                     ? rootItem.choice.withFolderText + "\n" + rootItem.choice.folder
                     : rootItem.choice.withoutFolderText
        onClicked: rootItem.choice.chooseFolder()
    }
}
