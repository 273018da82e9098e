import QtQuick 2.15
import QtQuick.Controls 2.15
import "DropFormats.js" as DropFormats

// An invisible drop zone over the document column, with a hint strip while files are dragged
// over it.
Item {
    id: rootItem

    signal dropEvent(var urls)

    DropArea {
        id: dropArea
        objectName: "overlayDropArea"
        anchors.fill: parent
        enabled: rootItem.enabled
        keys: DropFormats.accepted
        onEntered: hint.open()
        onExited: hint.close()
        onDropped: {
            hint.close()
            drop.acceptProposedAction()
            rootItem.dropEvent(DropFormats.urlStrings(drop.urls))
        }
    }

    Popup {
        id: hint
        objectName: "dropHint"
        parent: rootItem
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        x: 20
        y: rootItem.height - height - 20
        width: rootItem.width - 40
        height: theme.snackbarHeight
        padding: 0

        background: Rectangle {
            color: "#2979FF"
            radius: 4
        }
        contentItem: Text {
            text: "Для быстрой загрузки просто перетащите файл в окно"
            font.family: "Roboto"
            font.pixelSize: 16
            color: "#fff"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
