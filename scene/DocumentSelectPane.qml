import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15
import "DropFormats.js" as DropFormats

// The start page of the document column: a dashed drop zone and the button that opens the
// file dialog.
Rectangle {
    id: rootItem

    signal openXmlFileChooser
    signal dropEvent(var urls)

    color: theme.contentPaneBgColor

    Rectangle {
        id: zone
        anchors.fill: parent
        anchors.margins: 20
        radius: 5
        color: "transparent"

        Shape {
            id: outline

            readonly property real r: zone.radius
            readonly property real w: zone.width
            readonly property real h: zone.height

            anchors.fill: parent

            ShapePath {
                strokeWidth: 1
                strokeColor: theme.buttonFilledColor
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                fillColor: "transparent"
                startX: outline.r
                startY: 0

                PathLine { x: outline.w - outline.r; y: 0 }
                PathArc { x: outline.w; y: outline.r; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: outline.w; y: outline.h - outline.r }
                PathArc { x: outline.w - outline.r; y: outline.h; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: outline.r; y: outline.h }
                PathArc { x: 0; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: 0; y: outline.r }
                PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
            }
        }

        Rectangle {
            objectName: "dropZoneTint"
            anchors.fill: parent
            radius: zone.radius
            color: "#2979ff"
            opacity: hover.hovered || dropArea.containsDrag ? 0.08 : 0.04
        }

        HoverHandler {
            id: hover
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                Layout.fillHeight: true
            }
            Image {
                source: "icons/dragndrop.svg"
                sourceSize: Qt.size(100, 100)
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: "Для быстрой загрузки просто перетащите файл в окно"
                color: "#5f6062"
                font: fonts.addressRowText
                Layout.alignment: Qt.AlignHCenter
            }
            Item {
                Layout.preferredHeight: 30
            }
            Text {
                text: "Откройте документы формата XML или папку,\nих содержащую, для проверки на соответствие "
                font: fonts.fileList
                color: "#212121"
                horizontalAlignment: Text.AlignHCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: 24
                Layout.alignment: Qt.AlignHCenter
            }
            Item {
                Layout.preferredHeight: 15
            }
            FilledButton {
                objectName: "chooseDocumentsButton"
                iconSource: "icons/folder.svg"
                text: "Выбрать документы"
                buttonTextFont: fonts.dialogPopup
                buttonLRPadding: 16
                Layout.preferredHeight: 36
                Layout.alignment: Qt.AlignHCenter
                ArrowToolTip {
                    visible: parent.hovered
                    delay: 800
                    text: "Выбрать документы (Ctrl+O)"
                }
                onClicked: rootItem.openXmlFileChooser()
            }
            Item {
                Layout.fillHeight: true
            }
        }

        DropArea {
            id: dropArea
            objectName: "documentDropArea"
            anchors.fill: parent
            keys: DropFormats.accepted
            onDropped: {
                drop.acceptProposedAction()
                rootItem.dropEvent(DropFormats.urlStrings(drop.urls))
            }
        }
    }
}
