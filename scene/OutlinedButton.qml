import QtQuick 2.15

// An icon button with a white fill and a border tinted with the accent colour.
IconButton {
    id: control

    textColor: theme.buttonFilledColor

    background: Rectangle {
        radius: 5
        color: !control.hovered ? theme.buttonOutlinedColor
                                : Qt.darker(theme.buttonOutlinedColor, control.pressed ? 1.2 : 1.1)
        border.width: 1
        border.color: Qt.rgba(theme.buttonFilledColor.r, theme.buttonFilledColor.g,
                              theme.buttonFilledColor.b, 0.5)
    }
}
