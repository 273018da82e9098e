import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15

// A flat button with an optional icon left of its text, icon and text centred together. The icon
// is drawn in the text's colour, so that it shows on any fill the button has.
Button {
    id: control

    property var iconSource: undefined
    property color textColor: "black"
    property font buttonTextFont: fonts.buttonText
    property int buttonLRPadding: 10

    readonly property bool hasIcon: iconSource !== undefined

    flat: true
    opacity: enabled ? 1 : 0.4
    // The fillers around icon and text each bring a spacing of 7 that the paddings take back.
    rightPadding: buttonLRPadding - 7
    leftPadding: hasIcon ? buttonLRPadding - 11 : buttonLRPadding - 7

    contentItem: RowLayout {
        spacing: 7

        Item {
            Layout.fillWidth: true
        }
        Image {
            objectName: "iconButtonIcon"
            visible: control.hasIcon
            source: control.hasIcon ? control.iconSource : ""
            sourceSize: Qt.size(20, 20)
            Layout.preferredWidth: control.hasIcon ? 20 : 0
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter
            layer.enabled: control.hasIcon
            layer.effect: ColorOverlay {
                color: control.textColor
            }
        }
        Text {
            text: control.text
            color: control.textColor
            font: control.buttonTextFont
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
