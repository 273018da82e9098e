import QtQuick 2.15
import QtQuick.Controls 2.15

// A short-lived notification strip in the lower left corner of the window.
Popup {
    id: snackbar

    enum Type {
        Success,
        Info,
        Error
    }

    property var type: Snackbar.Info
    property int timeout: 2000
    required property string text
    // The room kept free under it, for what must stay in sight at the window's bottom.
    property real bottomRoom: 18

    parent: rootWindow.contentItem
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    x: (parent ? parent.x : 0) + 18
    y: (parent ? parent.height : 0) - height - bottomRoom
    height: theme.snackbarHeight
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12

    onOpened: {
        if (timeout > 0)
            closeTimer.restart()
    }
    onClosed: closeTimer.stop()

    Timer {
        id: closeTimer
        objectName: "snackbarTimer"
        interval: snackbar.timeout
        onTriggered: snackbar.close()
    }

    background: Rectangle {
        color: "#323232"
        radius: 4
    }

    contentItem: Item {
        implicitHeight: 24
        implicitWidth: icon.width + label.implicitWidth + closeButton.width + 2 * 10

        Image {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            source: snackbar.type === Snackbar.Success ? "icons/success_colored.svg"
                  : snackbar.type === Snackbar.Error ? "icons/error_colored.svg"
                                                     : "icons/info_colored.svg"
        }
        Text {
            id: label
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: snackbar.text
            color: "#fff"
            font.family: "Roboto"
            font.pixelSize: 16
        }
        Button {
            id: closeButton
            objectName: "snackbarCloseButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            width: height
            padding: 0
            contentItem: Item {}
            background: Item {
                Image {
                    anchors.fill: parent
                    anchors.margins: 5
                    sourceSize: Qt.size(width, height)
                    source: "icons/close.svg"
                }
            }
            onClicked: snackbar.close()
        }
    }
}
