import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The checks the next run makes, always in sight: the schema set, and each check beyond the
// schema switched on or off with its folder, both changed from here in one click.
Rectangle {
    id: strip

    // The schema set in use, by its name.
    property string schemaSetTitle

    // The user asks for another schema set.
    signal chooseSchemaSet

    height: 44
    color: "white"

    Rectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 2
        color: theme.dividerBoldColor
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        Text {
            text: "Проверки:"
            font: fonts.errorViewText
            color: theme.paneTitleBarTextColor
            Layout.alignment: Qt.AlignVCenter
        }
        AbstractButton {
            id: schemaSetButton
            objectName: "stripSchemaSet"
            text: strip.schemaSetTitle
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: 28
            // The set's name is short and always whole; the folders give way instead.
            Layout.preferredWidth: Math.ceil(schemaSetMetrics.advanceWidth) + 16
            Layout.minimumWidth: Math.ceil(schemaSetMetrics.advanceWidth) + 16

            TextMetrics {
                id: schemaSetMetrics
                font: fonts.errorViewText
                text: schemaSetButton.text
            }
            onClicked: strip.chooseSchemaSet()

            background: Rectangle {
                radius: 4
                color: schemaSetButton.hovered ? "#eeeeee" : "transparent"
                border.color: theme.dividerBoldColor
            }
            contentItem: Item {
                Text {
                    id: schemaSetText
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: schemaSetButton.text
                    font: fonts.errorViewText
                    color: "#626262"
                    elide: Text.ElideRight
                }
            }
            ArrowToolTip {
                visible: parent.hovered
                delay: 800
                text: "Выбрать комплект схем"
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.preferredHeight: 24
            color: theme.dividerBoldColor
        }
        // Each check beyond the schema with a divider after it; the checks share the room
        // alike, whatever their folders.
        Repeater {
            model: checkChoices

            RowLayout {
                id: checkCell

                // The back end's choice of the check.
                required property QtObject modelData

                spacing: 12
                Layout.fillWidth: true
                Layout.preferredWidth: 400 + spacing + 1
                Layout.minimumWidth: 220 + spacing + 1
                Layout.maximumWidth: Number.POSITIVE_INFINITY
                Layout.fillHeight: true

                CheckToggle {
                    choice: checkCell.modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 400
                    Layout.minimumWidth: 220
                    Layout.alignment: Qt.AlignVCenter
                }
                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 24
                    color: theme.dividerBoldColor
                }
            }
        }
        Switch {
            id: watchSwitch
            objectName: "stripWatchSwitch"
            text: "Следить за изменениями"
            font: fonts.errorViewText
            checked: documentWatcher.enabled
            onToggled: documentWatcher.enabled = checked
            padding: 0
            Layout.alignment: Qt.AlignVCenter
            ArrowToolTip {
                visible: parent.hovered
                delay: 800
                text: "Документ, изменённый на диске, проверяется заново"
            }
        }
    }
}
