import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

// An address row above a list of file names: the chosen documents or the schema folder.
Rectangle {
    id: rootItem

    required property var model
    required property var address
    property bool interactive: true
    property bool showItemImage: true
    property real itemSpacing: 12

    signal selectFile(var filename)

    // Leaving the page hides the document that was chosen here.
    onVisibleChanged: {
        if (!visible)
            list.chosenRow = -1
    }

    color: theme.contentPaneBgColor

    AddressIndicator {
        id: addressRow
        objectName: "fileListAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: rootItem.address
    }

    ListView {
        id: list
        objectName: "fileList"
        anchors.top: addressRow.bottom
        anchors.topMargin: 18
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        model: rootItem.model
        spacing: rootItem.itemSpacing
        // The clicked row; the list's own current index would make the first row of every new
        // list current though nothing was clicked.
        property int chosenRow: -1
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ThinScrollBar {}

        Connections {
            target: rootItem.model

            // A new list replaces the old one: its rows go first.
            function onRowsRemoved() {
                list.chosenRow = -1
            }
            function onModelReset() {
                list.chosenRow = -1
            }
        }

        delegate: Rectangle {
            id: row

            readonly property bool selected: index === list.chosenRow
            readonly property bool hovered: mouseArea.containsMouse
            readonly property string filePath: model.path

            width: ListView.view.width
            height: 40
            radius: 5
            color: selected || hovered ? "white" : "transparent"

            RectangularGlow {
                z: -1
                anchors.fill: parent
                visible: row.selected
                glowRadius: 5
                spread: 0.4
                color: "#ececec"
                cornerRadius: row.radius + glowRadius
            }

            Image {
                id: fileIcon
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: rootItem.showItemImage
                width: rootItem.showItemImage ? 24 : 0
                height: 24
                sourceSize: Qt.size(24, 24)
                source: "icons/file.svg"
                opacity: row.selected ? 1 : row.hovered ? 0.9 : 0.7
            }
            Text {
                id: nameText
                objectName: "fileName"
                anchors.left: fileIcon.right
                anchors.leftMargin: rootItem.showItemImage ? 10 : 0
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: model.display
                font: fonts.fileList
                elide: Text.ElideRight
                color: row.selected ? "#000" : row.hovered ? "#666" : "#626262"
            }
            MouseArea {
                id: mouseArea
                anchors.fill: parent
                hoverEnabled: rootItem.interactive
                acceptedButtons: rootItem.interactive ? Qt.LeftButton : Qt.NoButton
                onClicked: {
                    rootItem.selectFile(row.filePath)
                    list.chosenRow = index
                }
            }
            ArrowToolTip {
                objectName: "fileNameToolTip"
                visible: nameText.truncated && mouseArea.containsMouse
                text: model.display
            }
        }
    }
}
