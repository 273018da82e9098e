import QtQuick 2.15

// An icon button filled with the accent colour.
IconButton {
    id: control

    textColor: theme.buttonOutlinedColor

    background: Rectangle {
        radius: theme.defaultButtonRadius
        color: !control.hovered ? theme.buttonFilledColor
                                : Qt.darker(theme.buttonFilledColor, control.pressed ? 1.2 : 1.1)
    }
}
