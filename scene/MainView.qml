import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Zorvane.Models 1.0

// Everything below the header: the document column on the left, the document text and the
// schema column on the right, and the workflow that ties them to the back end.
Rectangle {
    id: rootItem

    property bool fileSelected: false

    signal validate
    // A message for the window's message popup.
    signal error(string message)

    readonly property string defaultSchemasTitle: "Схемы данных по умолчанию"
    readonly property string localSchemasTitle: "Пользовательские схемы данных"
    readonly property string networkSchemasTitle: "Схемы данных с веб-ресурса РСТ"
    readonly property string catalogSchemasTitle: "Схемы по каталогу XML"
    // The schema set in use, as the schema pane's title names it.
    property string schemaSetTitle: defaultSchemasTitle

    // True when the document is shown.
    function setVisibleFiles(xmlFilename, schemaFilename) {
        if (xmlFilename.length < 1) {
            hideSchemaView()
            hideXmlView()
            return false
        }
        var shown = setXml(xmlFilename)
        if (schemaFilename.length < 1)
            hideSchemaView()
        else
            setSchema(schemaFilename)
        return shown
    }

    function hideVisibleFiles() {
        hideSchemaView()
        hideXmlView()
    }

    function hideSchemaView() {
        schemasStack.show("schemas")
    }

    function hideXmlView() {
        fileSelected = false
    }

    // A document that cannot be shown is said so, and nothing of the document shown before
    // stays on screen to pass for it.
    function setXml(xmlFilename) {
        if (!xmlTextEdit.setFile(xmlFilename)) {
            hideXmlView()
            error("Не удалось открыть файл " + xmlFilename + ".")
            return false
        }
        fileSelected = true
        return true
    }

    // A schema that cannot be shown (one not found in the set is only a name) leaves the pane
    // without a file: what it showed before, a BREX file perhaps, would pass for the schema.
    function setSchema(schemaFilename) {
        if (!schemaTextView.setFile(schemaFilename, false)) {
            hideSchemaView()
            return
        }
        schemasStack.show("text")
        schemaTextEdit.markLine(0)
    }

    // The BREX file of a business-rule finding in the schema pane, at the rule.
    function setRules(rulesFilename, lineNum) {
        if (!schemaTextView.setFile(rulesFilename, true))
            return
        schemasStack.show("text")
        schemaTextEdit.markLine(lineNum)
    }

    // Opens new documents through callback (true when documents were opened), asking first
    // when the current results would be lost.
    function openNewDocuments(callback) {
        if (!xmlComponent.hasResults)
            noCheckConfirmation.ask(callback)
        else if (!xmlComponent.reportSaved())
            noSaveConfirmation.ask(callback)
        else if (callback())
            leftStack.show("documents")
    }

    // The keyboard's way to new documents: straight to the dialog on the start page.
    function chooseDocuments() {
        if (leftStack.page === "start")
            xmlFileChooserModel.showFileChooser("xml")
        else
            openNewDocuments(function () {
                return xmlFileChooserModel.showFileChooser()
            })
    }

    function changeSchemaSet(action) {
        if (!xmlComponent.hasResults)
            action()
        else
            newSchemasConfirmation.ask(action)
    }

    function schemaSetChanged(title) {
        schemasStack.show("schemas")
        schemasLoadedSnackbar.open()
        rootItem.schemaSetTitle = title
    }

    function doLoadDefaultSchemas() {
        if (xsdDirFileChooserModel.cdToDefaultSchemaLocation())
            schemaSetChanged(defaultSchemasTitle)
    }

    function doChooseLocalSchemas() {
        if (xsdDirFileChooserModel.showDirChooser("xsd"))
            schemaSetChanged(localSchemasTitle)
    }

    // A file that is no usable catalog is told, and leaves the default set in use.
    function doChooseCatalog() {
        if (xsdDirFileChooserModel.showCatalogChooser()
                && xsdDirFileChooserModel.catalogFile.length > 0)
            schemaSetChanged(catalogSchemasTitle)
    }

    function leftTitle() {
        var base = "Электронные документы"
        switch (leftStack.page) {
        case "documents":
            return base + " (" + xmlFileChooserModel.fileCount + ")"
        case "results":
            return base + " <font color=\"#9e9e9e\">(</font><font color=\"#ef5350\">"
                    + validationErrorModel.invalidFileCount + "</font><font color=\"#9e9e9e\">/"
                    + validationErrorModel.rowCount + ")</font>"
        default:
            return base
        }
    }

    color: "white"

    // The user's own schema folder or catalog may be in use from the start, remembered from the
    // last time.
    Component.onCompleted: {
        if (xsdDirFileChooserModel.catalogFile.length > 0)
            rootItem.schemaSetTitle = catalogSchemasTitle
        else if (xsdDirFileChooserModel.getDataSource() === FileChooserModel.Local)
            rootItem.schemaSetTitle = localSchemasTitle
    }

    // The schema choice in the right column, over the document text when that is large.
    function showSchemaChoice() {
        schemePane.showSchemaSets()
        schemasStack.show("choice")
        if (rightSplit.showingLargeTextEdit)
            rightSplit.switchPropotion()
    }

    SplitView {
        id: mainSplit
        objectName: "mainSplit"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: checksStrip.top
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 2
            color: theme.dividerBoldColor

            Rectangle {
                anchors.centerIn: parent
                height: parent.height
                width: SplitHandle.hovered ? 4 : 2
                color: theme.dividerBoldColor

                Behavior on width {
                    NumberAnimation {
                        duration: 50
                        easing.type: Easing.InOutQuad
                    }
                }
            }
            HoverHandler {
                cursorShape: Qt.SplitHCursor
            }
        }

        Item {
            id: leftSplit
            objectName: "leftSplit"
            SplitView.preferredWidth: rootItem.width / 2 - 1
            SplitView.minimumWidth: leftSplitTitle.minimumWidth

            PaneTitleBar {
                id: leftSplitTitle
                objectName: "leftSplitTitle"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                title: rootItem.leftTitle()
                richTitle: true

                OutlinedButton {
                    objectName: "chooseDocumentsTitleButton"
                    text: "Выбрать документы"
                    visible: leftStack.page === "documents" || leftStack.page === "results"
                    Layout.preferredHeight: 30
                    ArrowToolTip {
                        visible: parent.hovered
                        delay: 800
                        text: "Открыть другие документы (Ctrl+O)"
                    }
                    onClicked: rootItem.openNewDocuments(xmlFileChooserModel.showFileChooser)
                }
                ErrorSortControl {
                    id: sortControl
                    objectName: "sortControl"
                    view: errorView
                    visible: leftStack.page === "results"
                    onSortAlphabetically: errorView.sortErrosFirst = false
                    onSortInvalidFirst: errorView.sortErrosFirst = true
                }
            }

            Rectangle {
                anchors.top: leftSplitTitle.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: parent.height - theme.paneTitleBarHeight
                color: "transparent"

                StackLayout {
                    id: leftStack
                    objectName: "leftStack"

                    // The pages below by name, in their order.
                    readonly property var pages: ({ "start": 0, "documents": 1, "results": 2 })
                    readonly property string page: Object.keys(pages)[currentIndex]
                    function show(name) {
                        currentIndex = pages[name]
                    }

                    anchors.fill: parent
                    currentIndex: pages.start
                    onCurrentIndexChanged: rootItem.hideVisibleFiles()

                    DocumentSelectPane {
                        id: documentSelectPane
                        objectName: "documentSelectPane"
                        onDropEvent: xmlFileChooserModel.dropXmlFiles(urls)
                        onOpenXmlFileChooser: xmlFileChooserModel.showFileChooser("xml")
                    }
                    FileListPane {
                        objectName: "documentListPane"
                        model: xmlFileChooserModel
                        address: xmlFileChooserModel.displayPath
                        onSelectFile: rootItem.setVisibleFiles(filename, "")
                    }
                    ValidationErrorPane {
                        id: errorView
                        objectName: "errorView"
                        model: validationErrorModel
                        pwd: xmlFileChooserModel.displayPath
                        onSelectFile: rootItem.setVisibleFiles(filename, schema)
                        onShowSchema: rootItem.setSchema(filename)
                        onShowRules: rootItem.setRules(filename, lineNum)
                        onFocusLine: {
                            if (rootItem.setVisibleFiles(filename, schema)) {
                                xmlTextEdit.markLine(lineNum)
                                schemaTextEdit.markLine(schemaLine)
                            }
                        }
                    }
                }

                FileDropOverlay {
                    objectName: "fileDropOverlay"
                    anchors.fill: leftStack
                    enabled: leftStack.page !== "start"
                    onDropEvent: rootItem.openNewDocuments(function () {
                        return xmlFileChooserModel.dropXmlFiles(urls)
                    })
                }
            }
        }

        SplitView {
            id: rightSplit
            objectName: "rightSplit"
            orientation: Qt.Vertical
            SplitView.fillWidth: true
            SplitView.preferredWidth: rootItem.width / 2 - 1
            SplitView.minimumWidth: Math.max(textEditTitleBar.minimumWidth,
                                             schemeSelectTitle.minimumWidth)

            readonly property bool showingLargeTextEdit: textEditCol.height > height / 3 - 2

            function switchPropotion() {
                if (textEditCol.visible)
                    textEditCol.switchProportion()
            }

            onHeightChanged: {
                if (textEditCol.height > height * 3 / 4)
                    textEditCol.SplitView.preferredHeight = height * 3 / 4
            }

            handle: Rectangle {
                implicitHeight: 2
                color: theme.dividerBoldColor

                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width
                    height: SplitHandle.hovered ? 4 : 2
                    color: theme.dividerBoldColor

                    Behavior on height {
                        NumberAnimation {
                            duration: 50
                            easing.type: Easing.InOutQuad
                        }
                    }
                }
                HoverHandler {
                    cursorShape: Qt.SplitVCursor
                }
            }

            Item {
                id: textEditCol
                objectName: "textEditCol"
                visible: rootItem.fileSelected
                SplitView.minimumHeight: visible ? 145 : 0
                SplitView.preferredHeight: 0

                function switchProportion() {
                    var q = rightSplit.height / 4
                    SplitView.preferredHeight = height > q ? q : 3 * q
                }

                onVisibleChanged: SplitView.preferredHeight = visible ? rightSplit.height / 2 : 0

                PaneTitleBar {
                    id: textEditTitleBar
                    objectName: "textEditTitleBar"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    title: xmlTextEdit.filename.substring(xmlTextEdit.filename.lastIndexOf("/") + 1)
                    titleMinimumWidth: 120
                }
                // Rows made on demand instead of one text area: a document of tens of thousands
                // of lines opens without holding up the window.
                DocumentLineView {
                    id: xmlTextEdit
                    objectName: "xmlTextEdit"
                    anchors.top: textEditTitleBar.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: parent.height - textEditTitleBar.height
                }
            }

            Item {
                id: schemeSelectCol
                objectName: "schemeSelectCol"
                SplitView.minimumHeight: 145
                SplitView.fillHeight: true

                PaneTitleBar {
                    id: schemeSelectTitle
                    objectName: "schemeSelectTitle"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    // The pane names the schema set, or the rules while it shows a BREX file.
                    title: schemasStack.page === "text" && schemaTextView.rules
                           ? "Бизнес-правила (BREX)" : rootItem.schemaSetTitle

                    OutlinedButton {
                        objectName: "chooseSchemasButton"
                        text: "Выбрать схемы"
                        visible: schemasStack.page !== "choice"
                        Layout.preferredHeight: 30
                        onClicked: rootItem.showSchemaChoice()
                    }
                    Button {
                        objectName: "proportionButton"
                        flat: true
                        visible: textEditCol.visible
                        icon.source: "icons/up_double.svg"
                        icon.color: "transparent"
                        indicator: null
                        rotation: rightSplit.showingLargeTextEdit ? 0 : 180
                        Layout.preferredWidth: height
                        Layout.maximumWidth: height
                        Layout.maximumHeight: schemeSelectTitle.height * 0.95
                        Layout.alignment: Qt.AlignVCenter
                        onClicked: rightSplit.switchPropotion()
                    }
                }

                StackLayout {
                    id: schemasStack
                    objectName: "schemasStack"

                    // The pages below by name, in their order.
                    readonly property var pages: ({ "choice": 0, "schemas": 1, "text": 2 })
                    readonly property string page: Object.keys(pages)[currentIndex]
                    function show(name) {
                        currentIndex = pages[name]
                    }

                    anchors.top: schemeSelectTitle.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: parent.height - schemeSelectTitle.height
                    currentIndex: pages.schemas

                    SchemaSelectPane {
                        id: schemePane
                        objectName: "schemePane"
                        onLoadDefaultSchemas: rootItem.changeSchemaSet(rootItem.doLoadDefaultSchemas)
                        onChooseLocalSchemas: rootItem.changeSchemaSet(rootItem.doChooseLocalSchemas)
                        onDownloadSchemas: rootItem.changeSchemaSet(schemaDownload.start)
                        onChooseCatalog: rootItem.changeSchemaSet(rootItem.doChooseCatalog)
                    }
                    FileListPane {
                        objectName: "schemaListPane"
                        model: xsdDirFileChooserModel
                        address: xsdDirFileChooserModel.displayPath
                        interactive: false
                        showItemImage: false
                        itemSpacing: 0
                    }
                    Item {
                        id: schemaTextView
                        objectName: "schemaTextView"

                        property string filename: ""
                        // A BREX file shown for a finding: always a file of its own folder.
                        property bool rules: false

                        function setFile(filename, rules) {
                            if (!schemaTextEdit.setFile(filename))
                                return false
                            schemaTextView.rules = rules
                            schemaTextView.filename = filename
                            updateAddress()
                            return true
                        }

                        function updateAddress() {
                            if (!rules && xsdDirFileChooserModel.getDataSource()
                                    === FileChooserModel.Network) {
                                schemaAddressIndicator.text =
                                        xsdDirFileChooserModel.getNetworkSchemaAddress(filename)
                                schemaAddressIndicator.type = AddressIndicator.Web
                            } else {
                                schemaAddressIndicator.text = filename
                                schemaAddressIndicator.type = AddressIndicator.Filesystem
                            }
                        }

                        Rectangle {
                            id: addressRow
                            anchors.top: parent.top
                            anchors.left: parent.left
                            anchors.right: parent.right
                            height: 70
                            color: theme.contentPaneBgColor

                            AddressIndicator {
                                id: schemaAddressIndicator
                                objectName: "schemaAddressIndicator"
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: ""
                            }
                        }
                        Rectangle {
                            id: addressDivider
                            anchors.top: addressRow.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            height: 1
                            color: theme.dividerLightColor
                        }
                        FileLineListView {
                            id: schemaTextEdit
                            objectName: "schemaTextEdit"
                            anchors.top: addressDivider.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            height: parent.height - 71
                            bgColor: "#fff"
                        }
                    }
                }
            }
        }
    }

    ChecksStrip {
        id: checksStrip
        objectName: "checksStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        schemaSetTitle: rootItem.schemaSetTitle
        onChooseSchemaSet: rootItem.showSchemaChoice()
    }

    // Esc closes the topmost dialog of the view the way its corner control does; false when
    // none is open.
    function closeTopPopup() {
        if (sortControl.closePopup())
            return true
        for (var i = 0; i < popups.length; ++i) {
            if (popups[i].opened) {
                popups[i].defaultAction()
                return true
            }
        }
        return false
    }

    function popupOpen() {
        return popups.some(function (popup) { return popup.opened })
    }

    // The view's dialogs, the topmost first.
    readonly property var popups: schemaDownload.popups.concat(
                                      [newSchemasConfirmation, noSaveConfirmation,
                                       noCheckConfirmation, subFoldersQuestion])

    Connections {
        target: xmlFileChooserModel

        function onFilesSelectedChanged(val) {
            if (val)
                leftStack.show("documents")
        }
        function onCurDirChanged() {
            rootItem.hideVisibleFiles()
        }
        function onSubFoldersFound(folder) {
            subFoldersQuestion.open()
        }
    }
    // A download that fails or cannot start leaves the bundled set in use; the title names the
    // set actually in use.
    Connections {
        target: xsdDirFileChooserModel

        function onCurDirChanged(pwd, dataSource) {
            if (dataSource === FileChooserModel.Bundled)
                rootItem.schemaSetTitle = rootItem.defaultSchemasTitle
        }
    }
    Connections {
        target: xmlComponent

        function onHasResultsChanged(val) {
            if (val)
                leftStack.show("results")
            else if (leftStack.page === "results")
                leftStack.show(xmlFileChooserModel.filesSelected ? "documents" : "start")
        }
    }

    UncheckedDocumentsDialog {
        id: noCheckConfirmation
        onDocumentsOpened: leftStack.show("documents")
        onValidate: rootItem.validate()
    }
    UnsavedReportDialog {
        id: noSaveConfirmation
        onDocumentsOpened: leftStack.show("documents")
    }
    SubFoldersDialog {
        id: subFoldersQuestion
        onDocumentsOpened: leftStack.show("documents")
    }
    SchemaSetChangeDialog {
        id: newSchemasConfirmation
    }
    SchemaDownload {
        id: schemaDownload
        onCompleted: rootItem.schemaSetChanged(rootItem.networkSchemasTitle)
    }

    // A document of the results changed on disk and was checked again: its card and, when it is
    // the one shown, its text are already new.
    Connections {
        target: xmlComponent
        function onDocumentsRechecked(files) {
            if (fileSelected && files.indexOf(xmlTextEdit.filename) >= 0 && !xmlTextEdit.reload())
                hideXmlView()
            var names = files.map(function (file) { return file.substring(file.lastIndexOf("/") + 1) })
            var shown = names.slice(0, 3).join(", ")
            if (names.length > 3)
                shown += " и ещё " + (names.length - 3)
            recheckSnackbar.text = files.length === 1
                    ? "Документ " + names[0] + " изменён на диске и проверен заново"
                    : "Документы изменены на диске и проверены заново: " + shown
            recheckSnackbar.open()
        }
    }

    Snackbar {
        id: recheckSnackbar
        objectName: "recheckSnackbar"
        type: Snackbar.Info
        text: ""
        bottomRoom: checksStrip.height + theme.windowBorderWidth + 18
    }

    Snackbar {
        id: schemasLoadedSnackbar
        objectName: "schemasLoadedSnackbar"
        type: Snackbar.Success
        text: "Выбор схем успешно изменён"
        // Over the strip of checks, which it would hide.
        bottomRoom: checksStrip.height + theme.windowBorderWidth + 18
    }
}
