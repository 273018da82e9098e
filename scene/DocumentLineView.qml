import QtQuick 2.15
import QtQuick.Controls 2.15

// The document pane: a window onto the document's lines. Only the rows in view exist, each
// drawing only the part of its line in view, and the view scrolls by rows and cells rather than
// by pixels, so a document of millions of lines or a line of megabytes opens at once and every
// row stays level with its number. A gutter with the line numbers marks the diagnostic's line
// in red, the selected lines in the selection's colour and the line of the text cursor in grey;
// text can be selected with the mouse over any distance (the view scrolls while the pointer is
// held beyond its edge) and copied with Ctrl+C.
LineTextView {
    id: rootItem

    property color bgColor: "#e0e0e0"
    readonly property color selectionColor: "#b2d7ff"
    readonly property color cursorLineColor: "#c0c0c0"
    readonly property real rowHeight: Math.ceil(metrics.height)
    // Every character of the monospaced font takes this width.
    readonly property real charWidth: metrics.advanceWidth("x")
    readonly property real gutterWidth: lineCount < 100 ? 62 : digitCount(lineCount) * 10 + 5 + 32
    readonly property bool hasSelection: selection.fromRow >= 0
                                         && (selection.fromRow !== selection.toRow
                                             || selection.fromColumn !== selection.toColumn)

    // What is in view: the row at the top, a fraction of it may be scrolled off, and the cell
    // at the left edge of the text.
    property real topRow: 0
    property real leftCell: 0
    readonly property real rowsInView: viewport.height / rowHeight
    readonly property real cellsInView: Math.max(0, viewport.width - gutterWidth) / charWidth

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

    // The place held while the file is read again.
    QtObject {
        id: keptPlace
        property real row: 0
        property real cell: 0
    }

    onScrollToLine: {
        if (line < 1)
            scrollTo(0, 0)
        else
            scrollTo(line - 1 + 0.5 - rowsInView / 2, 0)
    }
    onFilenameChanged: clearSelection()
    onReloading: {
        keptPlace.row = topRow
        keptPlace.cell = leftCell
        clearSelection()
    }
    onReloaded: {
        if (model.loading)
            pendingLine = Math.floor(keptPlace.row + viewport.height / rowHeight / 2) + 1
        else
            scrollTo(keptPlace.row, keptPlace.cell)
    }

    function scrollTo(row, cell) {
        // The limits are worked out here: their bindings may not have seen a change yet.
        var lastRow = Math.max(0, lineCount - viewport.height / rowHeight)
        var lastCell = Math.max(0, model.longestLine + 1 - Math.max(0, viewport.width - gutterWidth) / charWidth)
        topRow = Math.max(0, Math.min(lastRow, row))
        leftCell = Math.max(0, Math.min(lastCell, cell))
    }

    // Where a row is drawn: its top in the view's coordinates.
    function rowY(row) {
        return (row - topRow) * rowHeight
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

    // The row and character column under a point of the view.
    function positionAt(x, y) {
        var row = Math.max(0, Math.min(lineCount - 1, Math.floor(topRow + y / rowHeight)))
        var cell = leftCell + (x - gutterWidth) / charWidth
        return { "row": row, "column": model.columnAt(row, Math.max(0, cell)) }
    }

    // The view stays within the rows there are.
    onLineCountChanged: scrollTo(topRow, leftCell)
    onRowsInViewChanged: scrollTo(topRow, leftCell)
    onCellsInViewChanged: scrollTo(topRow, leftCell)

    color: bgColor
    focus: true
    // Ctrl+C and Ctrl+A also where the platform names no keys for copying and selecting.
    function isControlKey(event, key) {
        return event.key === key && (event.modifiers & Qt.ControlModifier)
    }

    Keys.onPressed: {
        var page = Math.max(1, Math.floor(rowsInView) - 1)
        if (event.matches(StandardKey.Copy) || isControlKey(event, Qt.Key_C)) {
            copySelection()
        } else if (event.matches(StandardKey.SelectAll) || isControlKey(event, Qt.Key_A)) {
            selection.anchorRow = 0
            selection.anchorColumn = 0
            selection.row = lineCount - 1
            selection.column = model.lineLength(lineCount - 1)
        } else if (event.key === Qt.Key_Down) {
            scrollTo(topRow + 1, leftCell)
        } else if (event.key === Qt.Key_Up) {
            scrollTo(topRow - 1, leftCell)
        } else if (event.key === Qt.Key_PageDown) {
            scrollTo(topRow + page, leftCell)
        } else if (event.key === Qt.Key_PageUp) {
            scrollTo(topRow - page, leftCell)
        } else if (event.key === Qt.Key_Right) {
            scrollTo(topRow, leftCell + 4)
        } else if (event.key === Qt.Key_Left) {
            scrollTo(topRow, leftCell - 4)
        } else if (event.key === Qt.Key_Home) {
            scrollTo((event.modifiers & Qt.ControlModifier) ? 0 : topRow, 0)
        } else if (event.key === Qt.Key_End && (event.modifiers & Qt.ControlModifier)) {
            scrollTo(lineCount, 0)
        } else {
            return
        }
        event.accepted = true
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

    Item {
        id: viewport
        objectName: "documentLineList"
        anchors.fill: parent
        anchors.rightMargin: verticalBar.visible ? verticalBar.width : 0
        anchors.bottomMargin: horizontalBar.visible ? horizontalBar.height : 0
        clip: true

        Repeater {
            // One row more than fits, for the one partly scrolled in at the bottom.
            model: Math.max(0, Math.ceil(rootItem.rowsInView) + 1)

            delegate: Item {
                id: row

                readonly property int rowIndex: Math.floor(rootItem.topRow) + index
                readonly property int line: rowIndex + 1
                readonly property bool marked: line === rootItem.markedLine
                readonly property bool inSelection: rootItem.hasSelection
                                                    && rowIndex >= selection.fromRow
                                                    && rowIndex <= selection.toRow
                readonly property bool cursorLine: rowIndex === selection.row
                // The part of the line drawn: from a cell somewhat left of the view's edge, so
                // that scrolling sideways asks for a new part only every few cells.
                readonly property int partStart: Math.max(0, Math.floor(rootItem.leftCell / 32) * 32 - 32)
                readonly property var part: {
                    // A file read anew announces its rows anew, whatever their number.
                    rootItem.lineCount
                    return visible ? rootItem.model.slice(rowIndex, partStart,
                                                          Math.ceil(rootItem.cellsInView) + 64)
                                   : null
                }

                visible: rowIndex < rootItem.lineCount
                y: rootItem.rowY(rowIndex)
                width: viewport.width
                height: rootItem.rowHeight

                function xOfColumn(column) {
                    return rootItem.gutterWidth + (rootItem.model.cellOf(rowIndex, column)
                                                   - rootItem.leftCell) * rootItem.charWidth
                }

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
                    x: Math.max(rootItem.gutterWidth, row.rowIndex === selection.fromRow
                                ? row.xOfColumn(selection.fromColumn) : rootItem.gutterWidth)
                    width: Math.max(0, (row.rowIndex === selection.toRow
                                        ? Math.min(parent.width, row.xOfColumn(selection.toColumn))
                                        : parent.width) - x)
                }
                Text {
                    objectName: "lineText"
                    x: rootItem.gutterWidth
                       + ((row.part ? row.part.cell : 0) - rootItem.leftCell) * rootItem.charWidth
                    anchors.verticalCenter: parent.verticalCenter
                    font: fonts.xmlText
                    color: "black"
                    textFormat: Text.StyledText
                    text: row.part ? row.part.markup : ""
                }
                // The number cell stays in place while the text scrolls sideways.
                Rectangle {
                    objectName: "lineNumberCell"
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
        }
    }

    MouseArea {
        id: selectionArea
        objectName: "documentSelectionArea"
        anchors.fill: viewport
        cursorShape: Qt.IBeamCursor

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
        onDoubleClicked: {
            var at = rootItem.positionAt(mouse.x, mouse.y)
            selection.anchorRow = at.row
            selection.anchorColumn = 0
            selection.row = at.row
            selection.column = rootItem.model.lineLength(at.row)
        }
        onWheel: {
            // A wheel's notch scrolls three rows; a touchpad scrolls by its pixels.
            var rows = wheel.pixelDelta.y !== 0 ? -wheel.pixelDelta.y / rootItem.rowHeight
                                                : -wheel.angleDelta.y / 40
            var cells = wheel.pixelDelta.x !== 0 ? -wheel.pixelDelta.x / rootItem.charWidth
                                                 : -wheel.angleDelta.x / 15
            if (wheel.modifiers & Qt.ShiftModifier) {
                cells = rows * 4
                rows = 0
            }
            rootItem.scrollTo(rootItem.topRow + rows, rootItem.leftCell + cells)
        }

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
                var rows = function (beyond) {
                    return Math.min(10, Math.max(0.5, beyond / rootItem.rowHeight))
                }
                var row = rootItem.topRow
                var cell = rootItem.leftCell
                if (area.lastY < 0)
                    row -= rows(-area.lastY)
                else if (area.lastY > area.height)
                    row += rows(area.lastY - area.height)
                if (area.lastX < rootItem.gutterWidth)
                    cell -= 2
                else if (area.lastX > area.width)
                    cell += 2
                rootItem.scrollTo(row, cell)
                area.extendTo(area.lastX, area.lastY)
            }
        }
    }

    ThinScrollBar {
        id: verticalBar
        objectName: "textVerticalScrollBar"
        orientation: Qt.Vertical
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        minimumSize: 0.05
        size: rootItem.lineCount > 0 ? Math.min(1, rootItem.rowsInView / rootItem.lineCount) : 1
        position: rootItem.lineCount > 0 ? rootItem.topRow / rootItem.lineCount : 0
        onPositionChanged: {
            if (pressed)
                rootItem.scrollTo(position * rootItem.lineCount, rootItem.leftCell)
        }
    }
    ThinScrollBar {
        id: horizontalBar
        objectName: "textHorizontalScrollBar"
        orientation: Qt.Horizontal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Under the text only: the gutter does not scroll.
        leftPadding: rootItem.gutterWidth
        readonly property real cells: rootItem.model.longestLine + 1
        size: Math.min(1, rootItem.cellsInView / cells)
        position: rootItem.leftCell / cells
        onPositionChanged: {
            if (pressed)
                rootItem.scrollTo(rootItem.topRow, position * cells)
        }
    }
}
