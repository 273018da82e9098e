import QtQuick 2.15
import Zorvane.Models 1.0

// What every text pane offers over a file's lines, whichever way it draws them: show a file,
// bring a line into view, mark a line, read the file again. A line asked for while a large file
// is still being read waits until its row arrives. The pane moves its view in its own way when
// told through scrollToLine.
Rectangle {
    id: view

    property FileTextModel model: FileTextModel {}
    property string filename: ""
    readonly property int lineCount: model.rowCount
    // 1-based line marked, -1 for none.
    property int markedLine: -1
    // A line asked for while a large file is still being read, shown when its row arrives.
    property int pendingLine: 0

    // The pane brings the 1-based line to the middle of its view; 0 asks for the file's top.
    signal scrollToLine(int line)
    // The file is about to be read again (it changed on disk), and has been: the pane keeps
    // its place across the two.
    signal reloading
    signal reloaded

    // Shows the file; the file already shown keeps its place and mark. False, with the view
    // emptied, when the file cannot be shown.
    function setFile(path) {
        if (path === filename && (lineCount > 0 || model.loading))
            return true
        markedLine = -1
        pendingLine = 0
        if (!model.setFile(path)) {
            filename = ""
            return false
        }
        filename = path
        scrollToLine(0)
        return true
    }

    // Scrolls so that the 1-based line stands in the middle of the view; a line the file does
    // not have shows its top.
    function showLine(line) {
        if (model.loading && line > lineCount) {
            pendingLine = line
            return
        }
        pendingLine = 0
        scrollToLine(line >= 1 && line <= lineCount ? line : 0)
    }

    // Marks the line and shows it; a line below 1 leaves none marked and shows the top.
    function markLine(line) {
        markedLine = line >= 1 ? line : -1
        showLine(Math.max(0, line))
    }

    // Reads the file shown again, keeping the marked line where the new text still has it.
    // False, with the view emptied, when the file cannot be shown any more.
    function reload() {
        var mark = markedLine
        reloading()
        if (!model.reload()) {
            filename = ""
            markedLine = -1
            return false
        }
        markedLine = mark <= lineCount || model.loading ? mark : -1
        reloaded()
        return true
    }

    onLineCountChanged: {
        if (pendingLine !== 0 && (pendingLine <= lineCount || !model.loading))
            showLine(pendingLine)
    }
    Connections {
        target: view.model
        // A file that could not be read after all leaves no line waiting.
        function onLoadingChanged() {
            if (!view.model.loading && view.pendingLine !== 0)
                view.showLine(view.pendingLine)
        }
    }
}
