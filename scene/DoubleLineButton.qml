import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A large card button: an icon, a label and a description under it.
Button {
    id: control

    property var iconSource: undefined
    required property string label
    required property string description

    readonly property bool hasIcon: iconSource !== undefined
    readonly property bool hoveredLook: hoverHandler.hovered && !hoverOutdated
    // A hidden button learns of no pointer leaving it: what the hover said before it was hidden
    // holds only once the pointer moves again.
    property bool hoverOutdated: false

    onVisibleChanged: hoverOutdated = true

    implicitHeight: 92
    height: 92
    flat: false

    HoverHandler {
        id: hoverHandler
        onPointChanged: control.hoverOutdated = false
        onHoveredChanged: control.hoverOutdated = false
    }

    contentItem: RowLayout {
        spacing: 0

        Item {
            Layout.preferredWidth: 5
        }
        Image {
            visible: control.hasIcon
            source: control.hasIcon ? control.iconSource : ""
            sourceSize: Qt.size(52, 52)
            opacity: control.hoveredLook ? 1 : 0.55
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            Layout.preferredWidth: control.hasIcon ? 5 : 0
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            Text {
                objectName: "doubleLineLabel"
                text: control.label
                font: fonts.windowTitle
                color: control.hoveredLook ? theme.buttonFilledColor : "black"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "doubleLineDescription"
                text: control.description
                font: fonts.fileList
                color: control.hoveredLook ? theme.buttonFilledColor : "#666666"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    background: Rectangle {
        color: "white"
        radius: 7
        border.width: 1
        border.color: control.hoveredLook ? theme.buttonFilledColor : "#e6e6e6"
    }
}
