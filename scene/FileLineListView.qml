import QtQuick 2.15
import QtQuick.Controls 2.15
import "RowText.js" as RowText

// The schema text pane: one row per line of a file, coloured, with its number, long lines
// wrapped; only the visible rows exist, so large files stay quick.
LineTextView {
    id: rootItem

    property color bgColor: "#fff"

    // The line in the middle of the view while the file is read again.
    property int keptLine: 0
    // The model tells of new rows ahead of the list: a line among them is shown once the list
    // has it too.
    property int lineForList: 0

    onScrollToLine: {
        lineForList = line > list.count ? line : 0
        if (line < 1)
            list.positionViewAtBeginning()
        else if (lineForList === 0)
            list.positionViewAtIndex(line - 1, ListView.Center)
    }
    onReloading: keptLine = list.indexAt(0, list.contentY + list.height / 2) + 1
    onReloaded: showLine(keptLine)

    function digitCount(num) {
        var count = 1
        while (num >= 10) {
            ++count
            num /= 10
        }
        return count
    }

    color: bgColor

    ListView {
        id: list
        objectName: "fileLineList"
        anchors.fill: parent
        model: rootItem.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        onCountChanged: {
            if (rootItem.lineForList > 0 && rootItem.lineForList <= count)
                rootItem.scrollToLine(rootItem.lineForList)
        }

        // Room for the mark's icon beside the number once a line is marked; a short file's
        // numbers need none otherwise.
        readonly property real numberWidth: count < 1000 && rootItem.markedLine < 0
                                            ? 30
                                            : rootItem.digitCount(Math.max(count, 10)) * 10 + 5 + 36

        ScrollBar.vertical: ThinScrollBar {
            minimumSize: 0.05
        }

        delegate: Rectangle {
            id: row

            readonly property bool current: index + 1 === rootItem.markedLine

            width: ListView.view.width
            height: contentArea.height
            color: theme.contentPaneBgColor

            Rectangle {
                id: numberCell
                objectName: "lineNumberCell"
                anchors.top: parent.top
                anchors.left: parent.left
                width: list.numberWidth
                height: 28
                color: row.current ? "#ef5350" : "transparent"

                Image {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.current ? 16 : 0
                    height: 16
                    sourceSize: Qt.size(16, 16)
                    // Loaded only where it shows.
                    source: row.current ? "icons/triangle_exclamation.png" : ""
                }
                Text {
                    objectName: "lineNumberText"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: index < 9 ? "0" + (index + 1) : index + 1
                    font.family: "Roboto"
                    font.pixelSize: 16
                    font.weight: Font.Normal
                    color: row.current ? "#fff" : "#666"
                }
            }
            Rectangle {
                id: divider
                anchors.left: numberCell.right
                width: 1
                height: row.height
                color: theme.dividerLightColor
            }
            Rectangle {
                id: contentArea
                anchors.left: divider.right
                anchors.right: parent.right
                radius: 4
                color: theme.contentPaneBgColor
                height: Math.max(24, lineText.implicitHeight)

                TextArea {
                    id: lineText
                    objectName: "lineText"
                    anchors.fill: parent
                    readOnly: true
                    padding: 0
                    textFormat: TextEdit.RichText
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                    font: fonts.xmlText
                    background: null
                    text: RowText.withVisibleSpaces(model.display)
                }
            }
        }
    }
}
