import QtQuick 2.15
import QtQuick.Controls 2.15

// The slim scroll bar of the content panes: shown only when the content does not fit.
ScrollBar {
    id: bar

    active: true
    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    padding: 0
    bottomPadding: orientation === Qt.Vertical ? 5 : 0
    rightPadding: orientation === Qt.Horizontal ? 5 : 0
    implicitWidth: orientation === Qt.Vertical ? 8 : 100
    implicitHeight: orientation === Qt.Horizontal ? 8 : 100

    background: Rectangle {
        color: "transparent"
        radius: 5
        border.width: 0
    }
    contentItem: Rectangle {
        implicitWidth: 8
        implicitHeight: 8
        radius: 5
        color: "grey"
        opacity: bar.pressed ? 0.9 : bar.hovered ? 0.6 : 0.4
    }
}
