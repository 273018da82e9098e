import QtQuick 2.15
import QtQuick.Controls 2.15

// The modal dialog of the application: an icon by kind, a centred message and the buttons
// declared inside it, plus a close control in the corner.
Popup {
    id: popup

    enum Type {
        FileInfo,
        FileError,
        NetworkError
    }

    required property string text
    property int type: DialogPopup.FileInfo
    property var defaultAction: popup.close
    property bool iconEnabled: true
    default property alias buttons: buttonRow.children
    property alias buttonsHeight: buttonRow.height

    function iconFor(kind) {
        switch (kind) {
        case DialogPopup.FileError:
            return "icons/file_error.svg"
        case DialogPopup.NetworkError:
            return "icons/network_error.svg"
        default:
            return "icons/file_info.svg"
        }
    }

    parent: rootWindow.contentItem
    anchors.centerIn: parent
    modal: true
    // The shade starts below the window's own title bar: input outside it is not blocked,
    // so the window can still be moved, resized and closed while a dialog is open.
    Overlay.modal: Rectangle {
        y: theme.windowTitleBarHeight
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    focus: true
    width: 440
    closePolicy: Popup.NoAutoClose
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 35
    bottomPadding: 26
    leftPadding: 7
    rightPadding: 7

    background: Rectangle {
        color: "#fff"
        radius: 10

        Button {
            objectName: "dialogCloseControl"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 15
            anchors.rightMargin: 15
            width: 20
            height: 20
            padding: 5
            contentItem: Item {}
            background: Image {
                source: "icons/close_info.svg"
                sourceSize: Qt.size(20, 20)
            }
            onClicked: popup.defaultAction()
        }
    }

    contentItem: Column {
        spacing: 0
        // The popup takes the keys while open, and the window's own Esc does not reach past
        // it: Esc is the popup's default action, as its corner control is. The action runs
        // after the key's delivery, for it may close this popup and open another.
        focus: true
        Keys.onEscapePressed: Qt.callLater(popup.defaultAction)

        Image {
            objectName: "dialogIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: popup.iconEnabled
            width: 52
            height: popup.iconEnabled ? 52 : 0
            sourceSize: Qt.size(52, 52)
            source: popup.iconFor(popup.type)
        }
        Item {
            width: 1
            height: 20
            visible: popup.iconEnabled
        }
        Text {
            objectName: "dialogText"
            width: parent.width
            // Messages name files and folders: shown as they are, and a path without spaces
            // is broken anywhere rather than run past the popup's edge.
            textFormat: Text.PlainText
            text: popup.text
            font: fonts.dialogPopup
            color: "#212121"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 30
        }
        Item {
            width: parent.width
            height: buttonRow.height

            Row {
                id: buttonRow
                objectName: "dialogButtonRow"
                anchors.centerIn: parent
                width: 328
                height: theme.dialogButtonHeight
                spacing: 8
            }
        }
    }
}
