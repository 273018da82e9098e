import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

// A square button of the window's own title bar.
Button {
    id: control

    required property real size
    required property string iconSource

    flat: true
    width: size
    height: size
    padding: 0

    HoverHandler {
        id: hoverHandler
    }

    contentItem: Item {}

    background: Rectangle {
        color: hoverHandler.hovered ? "dimgrey" : "transparent"

        Image {
            id: icon
            anchors.fill: parent
            anchors.margins: 8
            source: control.iconSource
            sourceSize: Qt.size(width, height)
            z: 99
        }
        ColorOverlay {
            anchors.fill: icon
            source: icon
            color: hoverHandler.hovered ? "black" : "grey"
        }
    }
}
