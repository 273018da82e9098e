import QtQuick 2.15
import QtQuick.Controls 2.15
import Zorvane.Models 1.0
import "RowText.js" as RowText

// The document pane: one row per line of the document, made only while visible and coloured
// on a thread, so that even a document of tens of thousands of lines opens at once. A gutter
// with the line numbers marks the diagnostic's line in red; text can be selected with the mouse
// and copied with Ctrl+C.
Rectangle {
    id: rootItem

    property color bgColor: "#e0e0e0"
    readonly property color selectionColor: "#b2d7ff"
    // 1-based line to mark, -1 for none.
    property int errorLine: -1
    property FileTextModel model: FileTextModel {}
    property string filename: ""
    readonly property alias lineCount: list.count
    readonly property real rowHeight: Math.ceil(metrics.height)
    readonly property real charWidth: metrics.averageCharacterWidth
    readonly property real gutterWidth: lineCount < 100 ? 62 : digitCount(lineCount) * 10 + 5 + 32
    readonly property bool hasSelection: selection.fromRow >= 0
                                         && (selection.fromRow !== selection.toRow
                                             || selection.fromColumn !== selection.toColumn)

    // The selection in rows and character columns, as pressed and dragged (not ordered).
    QtObject {
        id: selection
        property int anchorRow: -1
        property int anchorColumn: 0
        property int row: -1
        property int column: 0
        readonly property bool forward: row > anchorRow
                                        || (row === anchorRow && column >= anchorColumn)
        readonly property int fromRow: forward ? anchorRow : row
        readonly property int fromColumn: forward ? anchorColumn : column
        readonly property int toRow: forward ? row : anchorRow
        readonly property int toColumn: forward ? column : anchorColumn
    }

    function setFile(path) {
        clearSelection()
        errorLine = -1
        if (!model.setFile(path))
            return false
        filename = path
        list.positionViewAtBeginning()
        return true
    }

    // Scrolls so that the 1-based line stands in the middle of the view.
    function showLine(line) {
        list.positionViewAtIndex(line - 1, ListView.Center)
        list.contentX = list.originX
    }

    function clearSelection() {
        selection.anchorRow = -1
        selection.row = -1
    }

    function selectedText() {
        if (!hasSelection)
            return ""
        return model.textBetween(selection.fromRow, selection.fromColumn, selection.toRow,
                                 selection.toColumn)
    }

    function copySelection() {
        if (hasSelection)
            utils.copy(selectedText())
    }

    function digitCount(num) {
        var count = 1
        while (num >= 10) {
            ++count
            num /= 10
        }
        return count
    }

    // The row and character column under a point of the list's viewport.
    function positionAt(x, y) {
        var row = Math.max(0, Math.min(list.count - 1,
                                       Math.floor((y + list.contentY - list.originY) / rowHeight)))
        var column = Math.max(0, Math.round((x + list.contentX - list.originX - gutterWidth - 4)
                                            / charWidth))
        return { "row": row, "column": Math.min(column, model.data(row, FileTextModel.PlainTextRole)
                                                           .length) }
    }

    color: bgColor
    focus: true
    // Ctrl+C and Ctrl+A also where the platform names no keys for copying and selecting.
    function isControlKey(event, key) {
        return event.key === key && (event.modifiers & Qt.ControlModifier)
    }

    Keys.onPressed: {
        if (event.matches(StandardKey.Copy) || isControlKey(event, Qt.Key_C)) {
            copySelection()
            event.accepted = true
        } else if (event.matches(StandardKey.SelectAll) || isControlKey(event, Qt.Key_A)) {
            selection.anchorRow = 0
            selection.anchorColumn = 0
            selection.row = list.count - 1
            selection.column = model.data(list.count - 1, FileTextModel.PlainTextRole).length
            event.accepted = true
        }
    }

    FontMetrics {
        id: metrics
        font: fonts.xmlText
    }

    // The gutter's background under the rows' number cells.
    Rectangle {
        width: rootItem.gutterWidth
        height: parent.height
        color: theme.contentPaneBgColor
    }

    ListView {
        id: list
        objectName: "documentLineList"
        anchors.fill: parent
        model: rootItem.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        contentWidth: rootItem.gutterWidth + rootItem.model.longestLine * rootItem.charWidth + 20
        reuseItems: true

        ScrollBar.vertical: ThinScrollBar {
            objectName: "textVerticalScrollBar"
            minimumSize: 0.05
        }
        ScrollBar.horizontal: ThinScrollBar {
            objectName: "textHorizontalScrollBar"
            orientation: Qt.Horizontal
        }

        delegate: Item {
            id: row

            readonly property int line: index + 1
            readonly property bool marked: line === rootItem.errorLine
            readonly property bool inSelection: rootItem.hasSelection && index >= selection.fromRow
                                                && index <= selection.toRow

            width: list.contentWidth
            height: rootItem.rowHeight

            Rectangle {
                objectName: "errorLineBand"
                anchors.fill: parent
                visible: row.marked
                color: "#DDBCBC"
            }
            Rectangle {
                // The selected part of this line.
                visible: row.inSelection
                color: rootItem.selectionColor
                height: parent.height
                x: rootItem.gutterWidth + 4 + (index === selection.fromRow
                                               ? selection.fromColumn * rootItem.charWidth : 0)
                width: (index === selection.toRow ? rootItem.gutterWidth + 4
                                                    + selection.toColumn * rootItem.charWidth
                                                  : parent.width) - x
            }
            Text {
                objectName: "lineText"
                x: rootItem.gutterWidth + 4
                anchors.verticalCenter: parent.verticalCenter
                font: fonts.xmlText
                color: "black"
                // Rows not coloured yet, or without markup, are shown as the plain line.
                readonly property bool rich: model.display.indexOf("<") >= 0
                textFormat: rich ? Text.RichText : Text.PlainText
                text: rich ? RowText.withVisibleSpaces(model.display) : model.plain
            }
            // The number cell stays in place while the text scrolls sideways.
            Rectangle {
                objectName: "lineNumberCell"
                x: list.contentX - list.originX
                width: rootItem.gutterWidth
                height: parent.height
                color: row.marked ? "#ef5350" : theme.contentPaneBgColor

                Image {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.marked
                    width: 16
                    height: 16
                    sourceSize: Qt.size(16, 16)
                    source: row.marked ? "icons/triangle_exclamation.png" : ""
                }
                Text {
                    objectName: "lineNumberText"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.line < 10 ? "0" + row.line : row.line
                    font.family: "Roboto"
                    font.pixelSize: 16
                    color: row.marked ? "#fff" : "#666"
                }
            }
        }

        MouseArea {
            objectName: "documentSelectionArea"
            // Over the rows, below the scroll bars.
            parent: list
            anchors.fill: parent
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            cursorShape: Qt.IBeamCursor
            onPressed: {
                rootItem.forceActiveFocus()
                var at = rootItem.positionAt(mouse.x, mouse.y)
                selection.anchorRow = at.row
                selection.anchorColumn = at.column
                selection.row = at.row
                selection.column = at.column
            }
            onPositionChanged: {
                var at = rootItem.positionAt(mouse.x, mouse.y)
                selection.row = at.row
                selection.column = at.column
            }
            onDoubleClicked: {
                var at = rootItem.positionAt(mouse.x, mouse.y)
                selection.anchorRow = at.row
                selection.anchorColumn = 0
                selection.row = at.row
                selection.column = rootItem.model.data(at.row, FileTextModel.PlainTextRole).length
            }
        }
    }
}
