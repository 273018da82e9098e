import QtQuick 2.15
import QtQuick.Controls 2.15
import Zorvane.Models 1.0
import "RowText.js" as RowText

// The document pane: one row per line of the document, made only while visible and coloured
// on a thread, so that even a document of tens of thousands of lines opens at once. A gutter
// with the line numbers marks the diagnostic's line in red, the selected lines in the selection's
// colour and the line of the text cursor in grey; text can be selected with the mouse over any
// distance (the view scrolls while the pointer is held beyond its edge) and copied with Ctrl+C.
Rectangle {
    id: rootItem

    property color bgColor: "#e0e0e0"
    readonly property color selectionColor: "#b2d7ff"
    readonly property color cursorLineColor: "#c0c0c0"
    // A tab is shown as this many spaces.
    readonly property int tabWidth: 4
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

    // Shows the file from its top; the file already shown keeps its place, selection and mark.
    // False, with the view emptied, when the file cannot be shown.
    function setFile(path) {
        if (path === filename && lineCount > 0)
            return true
        clearSelection()
        errorLine = -1
        if (!model.setFile(path)) {
            filename = ""
            return false
        }
        filename = path
        list.positionViewAtBeginning()
        return true
    }

    // Scrolls so that the 1-based line stands in the middle of the view; a line the document
    // does not have shows its start.
    function showLine(line) {
        if (line < 1 || line > list.count)
            list.positionViewAtBeginning()
        else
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

    function plainLine(row) {
        var line = model.data(row, FileTextModel.PlainTextRole)
        return line === undefined ? "" : line
    }

    // Where a character of a line is drawn, in character cells: a tab takes tabWidth of them.
    function cellOf(row, column) {
        var line = plainLine(row)
        var cell = 0
        for (var i = 0; i < column && i < line.length; ++i)
            cell += line.charAt(i) === "\t" ? tabWidth : 1
        return cell
    }

    // The character of a line nearest to a cell boundary.
    function columnAt(row, cell) {
        var line = plainLine(row)
        var drawn = 0
        for (var i = 0; i < line.length; ++i) {
            var width = line.charAt(i) === "\t" ? tabWidth : 1
            if (cell < drawn + width / 2)
                return i
            drawn += width
        }
        return line.length
    }

    // The row and character column under a point of the list's viewport.
    function positionAt(x, y) {
        var row = Math.max(0, Math.min(list.count - 1,
                                       Math.floor((y + list.contentY - list.originY) / rowHeight)))
        var cell = (x + list.contentX - list.originX - gutterWidth) / charWidth
        return { "row": row, "column": columnAt(row, Math.max(0, cell)) }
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
        contentWidth: rootItem.gutterWidth + Math.ceil(rootItem.model.longestLine * rootItem.charWidth)
        reuseItems: true

        ScrollBar.vertical: ThinScrollBar {
            objectName: "textVerticalScrollBar"
            minimumSize: 0.05
        }
        ScrollBar.horizontal: ThinScrollBar {
            objectName: "textHorizontalScrollBar"
            orientation: Qt.Horizontal
            // Under the text only: the gutter does not scroll.
            leftPadding: rootItem.gutterWidth
        }

        delegate: Item {
            id: row

            readonly property int line: index + 1
            readonly property bool marked: line === rootItem.errorLine
            readonly property bool inSelection: rootItem.hasSelection && index >= selection.fromRow
                                                && index <= selection.toRow
            readonly property bool cursorLine: index === selection.row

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
                x: rootItem.gutterWidth + (index === selection.fromRow
                                           ? rootItem.cellOf(index, selection.fromColumn)
                                             * rootItem.charWidth : 0)
                width: (index === selection.toRow
                        ? rootItem.gutterWidth + rootItem.cellOf(index, selection.toColumn)
                          * rootItem.charWidth
                        : parent.width) - x
            }
            Text {
                objectName: "lineText"
                x: rootItem.gutterWidth
                anchors.verticalCenter: parent.verticalCenter
                font: fonts.xmlText
                color: "black"
                // Rows not coloured yet, or without markup, are shown as the plain line.
                readonly property bool rich: model.display.indexOf("<") >= 0
                textFormat: rich ? Text.RichText : Text.PlainText
                text: rich ? RowText.withVisibleSpaces(model.display)
                           : model.plain.replace(/\t/g, "    ")
            }
            // The number cell stays in place while the text scrolls sideways.
            Rectangle {
                objectName: "lineNumberCell"
                x: list.contentX - list.originX
                width: rootItem.gutterWidth
                height: parent.height
                color: row.marked ? "#ef5350"
                     : row.inSelection ? rootItem.selectionColor
                     : row.cursorLine ? rootItem.cursorLineColor : theme.contentPaneBgColor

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
            id: selectionArea
            objectName: "documentSelectionArea"
            // Over the rows, below the scroll bars.
            parent: list
            anchors.fill: parent
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            cursorShape: Qt.IBeamCursor
            // A drag selects; it never flicks the list.
            preventStealing: true

            property real lastX: 0
            property real lastY: 0

            function extendTo(x, y) {
                lastX = x
                lastY = y
                var at = rootItem.positionAt(x, y)
                selection.row = at.row
                selection.column = at.column
            }

            onPressed: {
                rootItem.forceActiveFocus()
                var at = rootItem.positionAt(mouse.x, mouse.y)
                selection.anchorRow = at.row
                selection.anchorColumn = at.column
                selection.row = at.row
                selection.column = at.column
                lastX = mouse.x
                lastY = mouse.y
            }
            onPositionChanged: extendTo(mouse.x, mouse.y)

            // While the pointer is held beyond an edge, the view scrolls towards it, the faster
            // the farther, and the selection follows.
            Timer {
                objectName: "selectionAutoScroll"
                interval: 30
                repeat: true
                running: selectionArea.pressed
                         && (selectionArea.lastY < 0 || selectionArea.lastY > selectionArea.height
                             || selectionArea.lastX < rootItem.gutterWidth
                             || selectionArea.lastX > selectionArea.width)
                onTriggered: {
                    var area = selectionArea
                    var step = function (beyond) {
                        return Math.min(rootItem.rowHeight * 10, Math.max(rootItem.rowHeight / 2,
                                                                          beyond))
                    }
                    var maxY = list.originY + Math.max(0, list.contentHeight - list.height)
                    if (area.lastY < 0)
                        list.contentY = Math.max(list.originY, list.contentY - step(-area.lastY))
                    else if (area.lastY > area.height)
                        list.contentY = Math.min(maxY, list.contentY + step(area.lastY - area.height))
                    var maxX = list.originX + Math.max(0, list.contentWidth - list.width)
                    if (area.lastX < rootItem.gutterWidth)
                        list.contentX = Math.max(list.originX, list.contentX - rootItem.charWidth * 2)
                    else if (area.lastX > area.width)
                        list.contentX = Math.min(maxX, list.contentX + rootItem.charWidth * 2)
                    area.extendTo(area.lastX, area.lastY)
                }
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
