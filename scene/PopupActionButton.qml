import QtQuick 2.15
import QtQuick.Controls 2.15

// An action button of a dialog. In a dialog's button row the buttons share the row's width.
Button {
    id: control

    property bool primary: true

    flat: true
    height: theme.dialogButtonHeight
    width: parent && parent.children.length > 0
           ? (parent.width - (parent.spacing || 0)) / parent.children.length
           : implicitWidth

    background: Rectangle {
        radius: theme.defaultButtonRadius
        color: control.pressed ? (control.primary ? theme.dialogButtonPrimaryPressedColor
                                                  : theme.dialogButtonSecondaryPressedColor)
             : control.hovered ? (control.primary ? theme.dialogButtonPrimaryHoverColor
                                                  : theme.dialogButtonSecondaryHoverColor)
                               : (control.primary ? theme.dialogButtonPrimaryBaseColor
                                                  : theme.dialogButtonSecondaryBaseColor)
        border.width: control.enabled ? 1 : 0
        border.color: control.primary ? "#bdbdbd" : color
    }

    contentItem: Text {
        text: control.text
        font: fonts.buttonText
        color: control.enabled ? "#000" : "#8b8b8b"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
