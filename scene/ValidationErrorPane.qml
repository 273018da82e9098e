import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml 2.15
import QtQml.Models 2.15

// The results of a run as cards, one per document, in the order the model keeps them: the most
// serious outcomes first or purely alphabetical. An expanded card lists the document's
// diagnostics. Which cards are expanded and which row is chosen the model keeps by document, so
// a card that moves or leaves the view keeps both.
Rectangle {
    id: rootItem

    required property string pwd
    required property var model
    property bool sortErrosFirst: true

    signal selectFile(var filename, var schema)
    // schema is the schema file to show: where the diagnostic's declaration is, when known
    // (schemaLine > 0), otherwise the document's schema.
    signal focusLine(var filename, var lineNum, var schema, var schemaLine)
    signal showSchema(var filename)
    // A business-rule finding was chosen: the BREX file and the line of its rule.
    signal showRules(var filename, var lineNum)

    color: theme.contentPaneBgColor

    Binding {
        target: rootItem.model
        when: rootItem.model !== null
        property: "errorsFirst"
        value: rootItem.sortErrosFirst
        restoreMode: Binding.RestoreNone
    }

    AddressIndicator {
        id: addressRow
        objectName: "resultsAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: rootItem.pwd
    }

    ListView {
        id: view
        objectName: "resultsList"
        anchors.top: addressRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.topMargin: 20
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 10
        spacing: 12
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: rootItem.model

        ScrollBar.vertical: ThinScrollBar {}

        delegate: Rectangle {
            id: delegateItem

            readonly property int modelRow: index
            // The current index is the card or its chosen row.
            readonly property bool selected: {
                var current = rootItem.model.currentIndex
                if (!current.valid)
                    return false
                return (current.parent.valid ? current.parent.row : current.row) === modelRow
            }
            readonly property bool fileValid: model.validationSuccess
            readonly property bool notChecked: model.notChecked === true
            readonly property bool xmlStructError: model.xmlStructureError
            readonly property int errorCount: model.errCount
            // A document of a sub-folder is named by its way from the folder chosen.
            readonly property string filename: rootItem.pwd.length > 0
                                               && model.filePath.startsWith(rootItem.pwd + "/")
                                               ? model.filePath.substring(rootItem.pwd.length + 1)
                                               : model.display
            readonly property string path: model.filePath
            // Taken anew whenever the card shows another document: a change of the order gives
            // the cards in sight other documents rather than other places.
            readonly property var cardIndex: {
                model.filePath
                return rootItem.model.index(index, 0)
            }
            readonly property string schema: model.schemaFilename
            readonly property var failedChecks: model.failedChecks || []
            // Follows the document the card shows; set here, it is kept with the document.
            property bool expanded: false

            // Makes the card current, or one of its rows when given its index.
            function select(rowIndex) {
                var wasSelected = selected
                rootItem.model.currentIndex = rowIndex || rootItem.model.index(modelRow, 0)
                if (!wasSelected)
                    rootItem.selectFile(path, schema)
            }

            width: view.width
            height: content.height + (expanded ? 20 : 0)
            radius: 10
            border.color: "#efefef"
            border.width: selected ? 1 : 0
            color: selected ? "#fff" : "transparent"

            Behavior on height {
                NumberAnimation {
                    duration: 75
                    easing.type: Easing.InOutQuad
                }
            }

            Binding {
                target: delegateItem
                property: "expanded"
                value: model.expanded === true
                restoreMode: Binding.RestoreNone
            }
            // Opened or closed here rather than shown for another document.
            onExpandedChanged: {
                if (model.expanded === expanded)
                    return
                model.expanded = expanded
                if (expanded)
                    select()
            }

            MouseArea {
                objectName: "cardMouseArea"
                anchors.fill: parent
                onClicked: {
                    delegateItem.select()
                    if (delegateItem.fileValid)
                        rootItem.showSchema(delegateItem.schema)
                }
                onDoubleClicked: delegateItem.expanded = !delegateItem.expanded
            }

            Column {
                id: content
                width: parent.width

                Item {
                    id: header
                    width: parent.width
                    height: 40

                    Image {
                        id: statusIcon
                        objectName: "statusIcon"
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        height: header.height * 0.6
                        width: height
                        sourceSize: Qt.size(width, height)
                        source: delegateItem.fileValid ? "icons/validation_ok.svg"
                                       : delegateItem.notChecked ? "icons/file_info.svg"
                                                                 : "icons/validation_err.svg"
                    }
                    Rectangle {
                        id: errCoutnIndicator
                        objectName: "errorBadge"
                        visible: !delegateItem.fileValid && !delegateItem.notChecked
                        width: statusIcon.width * 0.8
                        height: width
                        radius: 180
                        color: "#d32f2f"
                        x: statusIcon.x + statusIcon.width - width / 2
                        y: statusIcon.y + statusIcon.height - statusIcon.height / 2 - height

                        Text {
                            objectName: "errorBadgeText"
                            anchors.centerIn: parent
                            color: "white"
                            font.pixelSize: 10
                            text: delegateItem.errorCount < 100 ? delegateItem.errorCount : "!"
                        }
                    }
                    Text {
                        id: filenameText
                        objectName: "cardFileName"
                        anchors.left: statusIcon.right
                        anchors.leftMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: header.width - statusIcon.width - expandBtn.width
                               - (xmlStructErrorText.visible ? xmlStructErrorText.width : 0)
                               - checkLabels.width - 50
                        height: header.height
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: delegateItem.filename
                        font: fonts.fileList
                        color: delegateItem.selected ? "#000" : "#626262"
                        elide: Text.ElideMiddle
                    }
                    // Which checks failed, at a glance.
                    Row {
                        id: checkLabels
                        objectName: "checkLabels"
                        anchors.right: xmlStructErrorText.visible ? xmlStructErrorText.left
                                                                  : expandBtn.left
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4

                        // Neither conforming nor failing: no check had anything to say.
                        Rectangle {
                            objectName: "notCheckedLabel"
                            readonly property string text: notCheckedText.text
                            visible: delegateItem.notChecked
                            width: notCheckedText.implicitWidth + 10
                            height: notCheckedText.implicitHeight + 4
                            radius: 4
                            color: "#f5f5f5"
                            border.color: "#bdbdbd"

                            Text {
                                id: notCheckedText
                                anchors.centerIn: parent
                                text: "не проверен"
                                font.pixelSize: 11
                                color: "#616161"
                            }
                        }
                        Repeater {
                            model: delegateItem.failedChecks
                            delegate: Rectangle {
                                objectName: "checkLabel"
                                readonly property string text: modelData
                                width: labelText.implicitWidth + 10
                                height: labelText.implicitHeight + 4
                                radius: 4
                                color: "#fdecea"
                                border.color: "#ef9a9a"

                                Text {
                                    id: labelText
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: modelData
                                    font.pixelSize: 11
                                    color: "#c62828"
                                }
                            }
                        }
                    }
                    Text {
                        id: xmlStructErrorText
                        objectName: "structureErrorText"
                        visible: delegateItem.xmlStructError
                        anchors.right: expandBtn.left
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        text: "(несоответствие спецификации XML)"
                        font: fonts.fileList
                        color: "#ef5350"
                    }
                    MouseArea {
                        objectName: "cardNameToolTipArea"
                        anchors.left: parent.left
                        anchors.right: expandBtn.left
                        height: parent.height
                        enabled: filenameText.truncated
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton

                        ArrowToolTip {
                            objectName: "cardNameToolTip"
                            visible: parent.containsMouse
                            text: delegateItem.filename
                        }
                    }
                    Button {
                        id: expandBtn
                        objectName: "expandButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        topInset: 0
                        bottomInset: 0
                        leftInset: 0
                        rightInset: 0
                        padding: 0
                        contentItem: Item {}
                        background: Item {
                            Image {
                                anchors.fill: parent
                                sourceSize: Qt.size(20, 20)
                                source: "icons/arrow.svg"
                                rotation: delegateItem.expanded ? 90 : 0
                            }
                        }
                        onClicked: delegateItem.expanded = !delegateItem.expanded
                    }
                }

                ListView {
                    id: subView
                    objectName: "diagnosticList"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: delegateItem.width - 20
                    // A document may have thousands of diagnostics: past a screenful the card's
                    // list scrolls within the card, and only the rows in sight are made.
                    readonly property int rowsInSight: 10
                    readonly property real rowPitch: 24 + spacing
                    height: delegateItem.expanded
                            ? Math.min(contentHeight, rowsInSight * rowPitch - spacing) : 0
                    visible: delegateItem.expanded
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    spacing: 12
                    clip: true

                    ScrollBar.vertical: ThinScrollBar {
                        objectName: "diagnosticScrollBar"
                    }
                    // Rows are made only for an expanded card: a collapsed one with hundreds of
                    // diagnostics costs no more than any other.
                    model: delegateItem.expanded ? diagnostics : null

                    property DelegateModel diagnostics: DelegateModel {
                        model: rootItem.model
                        rootIndex: delegateItem.cardIndex

                        delegate: Rectangle {
                            id: diagnosticRow

                            // The clicked row, the model's current index. The list's own
                            // current index is not used: a list view makes its first row
                            // current whenever it gets rows, and the card would then show a
                            // row as chosen that nobody clicked.
                            readonly property bool current: {
                                var chosen = rootItem.model.currentIndex
                                return chosen.valid && chosen.parent.valid
                                        && chosen.parent.row === delegateItem.modelRow
                                        && chosen.row === index
                            }
                            readonly property int lineNum: model.lineNum
                            // The one row of a conforming document that says it conforms; the
                            // warnings that may follow it are diagnostics like any other.
                            readonly property bool conformance: model.validationSuccess
                            readonly property bool warning: model.warning === true
                            // The row above the findings of one check, naming it.
                            readonly property bool heading: model.heading === true
                            readonly property string rulesFile: model.rulesFile || ""
                            readonly property int rulesLine: model.rulesLine || 0
                            readonly property string original: model.originalMessage || ""
                            readonly property string declarationFile: model.declarationFile || ""
                            readonly property int declarationLine: model.declarationLine || 0

                            width: ListView.view.width
                            height: 24
                            color: "transparent"
                            radius: 4

                            Rectangle {
                                anchors.fill: parent
                                radius: 4
                                color: "#D32F2F"
                                opacity: diagnosticRow.current ? 0.2
                                       : subViewDelegateMA.containsMouse ? 0.04 : 0
                            }
                            Text {
                                id: lineNumText
                                objectName: "diagnosticLine"
                                anchors.left: parent.left
                                anchors.leftMargin: statusIcon.width + 20
                                anchors.verticalCenter: parent.verticalCenter
                                // A message about the whole file has no line to name.
                                readonly property bool labelled: !diagnosticRow.conformance
                                                                 && !diagnosticRow.heading
                                                                 && diagnosticRow.lineNum > 0
                                width: labelled ? implicitWidth : 0
                                text: labelled ? "Строка " + model.lineNum + ": " : ""
                                font: fonts.errorViewText
                                color: "#626262"
                            }
                            Text {
                                id: subViewDelegateText
                                objectName: "diagnosticText"
                                anchors.left: lineNumText.right
                                anchors.leftMargin: diagnosticRow.heading ? -10 : 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 40 - lineNumText.implicitWidth
                                       - (editorLinks.visible ? editorLinks.width + 12 : 0)
                                textFormat: Text.PlainText
                                text: (diagnosticRow.warning ? "Предупреждение: " : "") + model.display
                                font.family: fonts.errorViewText.family
                                font.pixelSize: fonts.errorViewText.pixelSize
                                font.weight: diagnosticRow.heading ? Font.DemiBold
                                                                   : fonts.errorViewText.weight
                                color: diagnosticRow.current ? "#000"
                                     : diagnosticRow.warning ? "#8d6e00" : "#626262"
                                elide: Text.ElideRight
                            }
                            MouseArea {
                                id: subViewDelegateMA
                                objectName: "diagnosticMouseArea"
                                anchors.fill: parent
                                hoverEnabled: true
                                enabled: !diagnosticRow.conformance && !diagnosticRow.heading
                                onClicked: {
                                    delegateItem.select(subView.diagnostics.modelIndex(index))
                                    var atDeclaration = diagnosticRow.declarationLine > 0
                                    rootItem.focusLine(delegateItem.path, diagnosticRow.lineNum,
                                                       atDeclaration ? diagnosticRow.declarationFile
                                                                     : delegateItem.schema,
                                                       diagnosticRow.declarationLine)
                                    if (diagnosticRow.rulesFile.length > 0)
                                        rootItem.showRules(diagnosticRow.rulesFile,
                                                           diagnosticRow.rulesLine)
                                }

                                // The whole text when it is cut short, and the parser's own
                                // words when the program put them into Russian.
                                ArrowToolTip {
                                    objectName: "diagnosticToolTip"
                                    readonly property bool translated: diagnosticRow.original !== ""
                                                                       && diagnosticRow.original
                                                                          !== model.display
                                    visible: (subViewDelegateText.truncated || translated)
                                             && subViewDelegateMA.containsMouse
                                    text: (subViewDelegateText.truncated
                                           ? subViewDelegateText.text + (translated ? "\n\n" : "")
                                           : "")
                                          + (translated ? "Исходный текст анализатора XML: "
                                                          + diagnosticRow.original : "")
                                }
                            }
                            // The chosen finding's document in the user's editor, at its line.
                            Row {
                                id: editorLinks
                                objectName: "editorLinks"
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                visible: diagnosticRow.current && diagnosticRow.lineNum > 0

                                Text {
                                    objectName: "openInEditor"
                                    text: "Открыть в редакторе"
                                    font.family: fonts.errorViewText.family
                                    font.pixelSize: fonts.errorViewText.pixelSize
                                    color: openInEditorArea.containsMouse ? "#000" : "#1565c0"
                                    font.underline: openInEditorArea.containsMouse

                                    MouseArea {
                                        id: openInEditorArea
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: editorLauncher.open(delegateItem.path,
                                                                       diagnosticRow.lineNum)
                                    }
                                }
                                Text {
                                    objectName: "chooseEditor"
                                    text: "Редактор…"
                                    font.family: fonts.errorViewText.family
                                    font.pixelSize: fonts.errorViewText.pixelSize
                                    color: chooseEditorArea.containsMouse ? "#000" : "#626262"
                                    font.underline: chooseEditorArea.containsMouse

                                    MouseArea {
                                        id: chooseEditorArea
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: editorCommandPopup.show()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    EditorCommandPopup {
        id: editorCommandPopup
        objectName: "editorCommandPopup"
    }
}
