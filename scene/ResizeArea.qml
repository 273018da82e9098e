import QtQuick 2.15

// A strip along the window's edge that hands a left-button press to the window system as a
// resize of the given edges.
MouseArea {
    property int edges: 0

    acceptedButtons: Qt.LeftButton
    z: 10
    onPressed: rootWindow.startSystemResize(edges)
}
