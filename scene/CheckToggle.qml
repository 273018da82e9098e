import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// One check beyond the schema in the strip of checks: a switch with the check's name, and the
// folder looked in after each document's own, chosen with a click on it. Both always show the
// choice's state; the folder is dimmed while the check is off.
RowLayout {
    id: rootItem

    // The back end's choice of the check: its kind and name, enabled, folder and chooseFolder().
    required property QtObject choice
    // Named after the kind: "stripRules", its "stripRulesSwitch" and "stripRulesFolder".
    readonly property string stripName: "strip" + choice.kind.charAt(0).toUpperCase()
                                        + choice.kind.slice(1)
    readonly property string folderText: choice.folder.length > 0 ? choice.folder
                                                                   : "папка документа"

    objectName: stripName
    spacing: 4

    Switch {
        id: toggle
        objectName: rootItem.stripName + "Switch"
        text: rootItem.choice.name
        font: fonts.errorViewText
        checked: rootItem.choice.enabled
        onToggled: rootItem.choice.enabled = checked
        padding: 0
        Layout.alignment: Qt.AlignVCenter
        ArrowToolTip {
            visible: parent.hovered
            delay: 800
            text: toggle.checked ? "Проверка включена: нажмите, чтобы выключить"
                                 : "Проверка выключена: нажмите, чтобы включить"
        }
    }
    AbstractButton {
        id: folderButton
        objectName: rootItem.stripName + "Folder"
        text: rootItem.folderText
        Layout.fillWidth: true
        Layout.minimumWidth: 60
        // The whole path when there is room; elision would change the text's own width.
        readonly property real naturalWidth: Math.ceil(16 + 4 + folderMetrics.advanceWidth) + 12
        Layout.preferredWidth: naturalWidth
        Layout.maximumWidth: naturalWidth
        Layout.preferredHeight: 28
        Layout.alignment: Qt.AlignVCenter
        opacity: rootItem.choice.enabled ? 1 : 0.55
        onClicked: rootItem.choice.chooseFolder()

        background: Rectangle {
            radius: 4
            color: folderButton.hovered ? "#eeeeee" : "transparent"
            border.color: theme.dividerBoldColor
        }
        contentItem: Item {
            Row {
                id: folderRow
                anchors.verticalCenter: parent.verticalCenter
                x: 6
                width: parent.width - 12
                spacing: 4

                Image {
                    id: folderIcon
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    sourceSize: Qt.size(16, 16)
                    source: "icons/folder.svg"
                }
                Text {
                    id: folderLabel
                    objectName: "folderText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: folderRow.width - folderIcon.width - folderRow.spacing
                    textFormat: Text.PlainText
                    text: rootItem.folderText
                    font: fonts.errorViewText
                    color: "#626262"
                    // A long path keeps its beginning and its last folder.
                    elide: Text.ElideMiddle
                }
            }
        }
        TextMetrics {
            id: folderMetrics
            font: fonts.errorViewText
            text: rootItem.folderText
        }
        ArrowToolTip {
            visible: parent.hovered
            delay: 800
            text: (rootItem.choice.folder.length > 0 ? rootItem.choice.folder + "\n" : "")
                  + "Выбрать папку, где искать после папки документа"
        }
    }
}
