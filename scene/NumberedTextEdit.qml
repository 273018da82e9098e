import QtQuick 2.15
import QtQuick.Controls 2.15
import Zorvane.TextComponents 1.0

// The document pane: read-only, non-wrapping text with scroll bars and the line-number gutter.
Item {
    id: rootItem

    readonly property alias textEdit: textArea.textDocument
    readonly property alias lineCount: textArea.lineCount
    readonly property real rowHeight: textArea.lineCount > 0
                                      ? textArea.contentHeight / textArea.lineCount : 0
    readonly property color selectionColor: "#b2d7ff"
    property color bgColor: "#e0e0e0"
    property int errorLine: -1

    onErrorLineChanged: lineNumbers.update()

    function setText(text) {
        textArea.text = text
    }

    function setCursorPosition(position) {
        textArea.cursorPosition = position
    }

    // Scrolls so that the 1-based line stands in the middle of the view.
    function showLine(line) {
        var top = (line - 1) * rowHeight - (flickable.height - rowHeight) / 2
        flickable.contentY = Math.max(0, Math.min(top, flickable.contentHeight - flickable.height))
    }

    function digitCount(num) {
        var count = 1
        while (num >= 10) {
            ++count
            num /= 10
        }
        return count
    }

    LineNumbers {
        id: lineNumbers
        objectName: "lineNumbers"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: rootItem.lineCount < 100 ? 62 : rootItem.digitCount(rootItem.lineCount) * 10 + 5 + 32
        lineCount: rootItem.lineCount
        lineHeight: rootItem.rowHeight
        scrollY: flickable.contentY
        cursorPosition: textArea.cursorPosition
        textEdit: rootItem.textEdit
        hasSelection: textArea.selectedText !== ""
        selectionStart: textArea.selectionStart
        selectionEnd: textArea.selectionEnd
        selectionColor: rootItem.selectionColor
        errorLine: rootItem.errorLine
        onScrollYChanged: update()

        Rectangle {
            anchors.fill: parent
            z: -1
            color: theme.contentPaneBgColor
        }
    }

    Connections {
        target: textArea

        function onTextChanged() {
            lineNumbers.update()
        }
    }

    Flickable {
        id: flickable
        objectName: "textFlickable"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: lineNumbers.right
        anchors.right: parent.right
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ThinScrollBar {
            objectName: "textVerticalScrollBar"
            orientation: Qt.Vertical
        }
        ScrollBar.horizontal: ThinScrollBar {
            objectName: "textHorizontalScrollBar"
            orientation: Qt.Horizontal
        }

        TextArea.flickable: TextArea {
            id: textArea
            objectName: "documentTextArea"
            color: "black"
            textFormat: Qt.PlainText
            readOnly: true
            wrapMode: Text.NoWrap
            padding: 0
            selectByMouse: true
            selectionColor: rootItem.selectionColor
            selectedTextColor: "black"
            font: fonts.xmlText
            focus: false
            width: flickable.width
            height: flickable.height
            // The marked line as a band under the text, level with the gutter's red number.
            background: Rectangle {
                color: rootItem.bgColor
                clip: true

                Rectangle {
                    objectName: "errorLineBand"
                    visible: rootItem.errorLine > 0
                    y: (rootItem.errorLine - 1) * rootItem.rowHeight - flickable.contentY
                    width: parent.width
                    height: rootItem.rowHeight
                    color: "#DDBCBC"
                }
            }
        }
    }
}
