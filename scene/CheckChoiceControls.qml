import QtQuick 2.15
import QtQuick.Controls 2.15

// A check beyond the schema as the schema pane offers it: its switch, and under it the folder
// looked in after each document's own, which only matters while the check is switched on.
Column {
    id: rootItem

    // The back end's choice of the check: enabled, folder and chooseFolder().
    required property QtObject choice
    property alias switchText: toggle.text
    property alias switchObjectName: toggle.objectName
    property alias folderButtonObjectName: folderButton.objectName
    property alias folderLabel: folderButton.label
    // What is looked for, and where, with a folder chosen (the folder is put after it) and
    // without one.
    required property string withFolderText
    required property string withoutFolderText

    spacing: 10

    Switch {
        id: toggle
        font: fonts.errorViewText
        checked: rootItem.choice.enabled
        onToggled: rootItem.choice.enabled = checked
    }
    DoubleLineButton {
        id: folderButton
        width: parent.width
        enabled: toggle.checked
        opacity: enabled ? 1 : 0.5
        iconSource: "icons/file_user.svg"
        label: ""
        description: rootItem.choice.folder.length > 0
                     ? rootItem.withFolderText + "\n" + rootItem.choice.folder
                     : rootItem.withoutFolderText
        onClicked: rootItem.choice.chooseFolder()
    }
}
