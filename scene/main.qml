import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15

// The application's only window: its own title bar, the header with the main commands, the
// main view and the popups that serve the whole application.
Window {
    id: rootItem

    property Window rootWindow: rootItem

    function showCloseConfirmation() {
        Qt.exit(0)
    }

    function showInfoPopup() {
        appInfoPopup.open()
    }

    function showError(msg) {
        infoPopup.showError(msg)
    }

    function popupOpen() {
        return validationProgressPopup.opened || infoPopup.opened || appInfoPopup.opened
                || mainView.popupOpen()
    }

    // Esc cancels a running check, otherwise closes the topmost popup. A check is running from
    // the moment its popup begins to appear.
    function cancelOrClose() {
        if (validationProgressPopup.visible)
            validationProgressPopup.cancel()
        else if (!mainView.closeTopPopup() && infoPopup.opened)
            infoPopup.defaultAction()
    }

    function toggleMaximized() {
        if (visibility === Window.Maximized)
            showNormal()
        else
            showMaximized()
    }

    visible: true
    width: 1410
    height: 800
    minimumWidth: 1160
    minimumHeight: 700
    flags: Qt.FramelessWindowHint | Qt.Window
    title: appName

    // The schema folder may have been deleted while the user was in another window.
    onActiveChanged: {
        if (active && !validationProgressPopup.opened)
            xmlComponent.verifySchemaDir()
    }

    Component.onCompleted: {
        x = Screen.width / 2 - width / 2
        y = Screen.height / 2 - height / 2
    }

    Fonts {
        id: fonts
    }

    Theme {
        id: theme
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: "#212121"

        Rectangle {
            id: titleBar
            objectName: "titleBar"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: theme.windowTitleBarHeight
            color: "#212121"
            z: 1

            Image {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                height: 20
                fillMode: Image.PreserveAspectFit
                sourceSize.height: 20
                source: "icons/logo_ZV.svg"
            }

            Row {
                id: windowControls
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                WindowControlButton {
                    objectName: "minimizeButton"
                    size: windowControls.height
                    iconSource: "icons/minimize.svg"
                    onClicked: rootItem.showMinimized()
                }
                WindowControlButton {
                    objectName: "maximizeButton"
                    size: windowControls.height
                    iconSource: rootItem.visibility === Window.Maximized ? "icons/unmaximize.svg"
                                                                         : "icons/maximize.svg"
                    onClicked: rootItem.toggleMaximized()
                }
                WindowControlButton {
                    objectName: "closeButton"
                    size: windowControls.height
                    iconSource: "icons/close.svg"
                    onClicked: rootItem.showCloseConfirmation()
                }
            }

            TapHandler {
                gesturePolicy: TapHandler.DragThreshold
                onTapped: {
                    if (tapCount === 2)
                        rootItem.toggleMaximized()
                }
            }

            // The top edge stays free for resizing.
            Rectangle {
                objectName: "moveArea"
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.leftMargin: 3
                anchors.rightMargin: 3
                color: "transparent"
                z: -10

                DragHandler {
                    target: null
                    grabPermissions: TapHandler.CanTakeOverFromAnything
                    cursorShape: Qt.ClosedHandCursor
                    onActiveChanged: {
                        if (active)
                            rootItem.startSystemMove()
                    }
                }
            }
        }
    }

    Rectangle {
        id: content
        anchors.fill: parent
        anchors.topMargin: theme.windowTitleBarHeight
        anchors.leftMargin: theme.windowBorderWidth
        anchors.rightMargin: theme.windowBorderWidth
        anchors.bottomMargin: theme.windowBorderWidth
        color: "transparent"
        z: 1

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                id: header
                objectName: "header"
                color: "white"
                Layout.fillWidth: true
                Layout.preferredHeight: theme.mainTitleBarHeight

                RowLayout {
                    anchors.fill: parent
                    spacing: 10

                    Text {
                        id: titleText
                        text: "Цифровой сервис проверки соответствия документов требованиям "
                              + "ГОСТ Р 2.621"
                        font: fonts.subtitleXL
                        color: "#212121"
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        Layout.leftMargin: 20
                        Layout.fillHeight: true
                        Layout.fillWidth: true
                        // Elision changes the implicit width, so the full width is measured.
                        Layout.maximumWidth: titleMetrics.advanceWidth + 1

                        TextMetrics {
                            id: titleMetrics
                            font: fonts.subtitleXL
                            text: titleText.text
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    FilledButton {
                        id: startValidationButton
                        objectName: "startValidationButton"
                        text: "Проверить"
                        iconSource: "icons/check_mark.svg"
                        buttonLRPadding: 16
                        // Both commands keep their places: one that cannot act yet is disabled,
                        // so that no button slides under the pointer when results arrive.
                        enabled: typeof xmlFileChooserModel !== "undefined"
                                 && xmlFileChooserModel.filesSelected
                        Layout.preferredHeight: 30
                        ArrowToolTip {
                            visible: parent.hovered
                            delay: 800
                            text: "Проверить выбранные документы (F5)"
                        }
                        onClicked: {
                            xmlComponent.reset()
                            validationErrorModel.reset()
                            xmlComponent.runValidation(xmlFileChooserModel.getFiles())
                            validationProgressPopup.open()
                        }
                    }
                    OutlinedButton {
                        id: saveReportButton
                        objectName: "saveReportButton"
                        text: "Сохранить отчёт"
                        iconSource: "icons/floppy.svg"
                        enabled: xmlComponent.hasResults
                        Layout.preferredHeight: 30
                        ArrowToolTip {
                            visible: parent.hovered
                            delay: 800
                            text: "Сохранить отчёт в книгу Excel (Ctrl+S)"
                        }
                        onClicked: xmlComponent.saveReportToExcel(
                                       xmlFileChooserModel.currentDirectory)
                    }
                    Button {
                        id: infoButton
                        objectName: "infoButton"
                        flat: true
                        icon.source: "icons/info.svg"
                        icon.color: "transparent"
                        Layout.preferredWidth: 35
                        Layout.preferredHeight: 35
                        Layout.maximumWidth: width
                        Layout.alignment: Qt.AlignVCenter
                        Layout.leftMargin: 10
                        Layout.rightMargin: 15
                        onClicked: rootItem.showInfoPopup()
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 2
                    color: theme.dividerBoldColor
                }

                AppInfoPopup {
                    id: appInfoPopup
                    objectName: "appInfoPopup"
                    x: infoButton.x - width + infoButton.width
                    y: infoButton.y + infoButton.height + 40
                    onRequestUserManual: utils.openUserManual()
                }
            }

            Rectangle {
                color: "transparent"
                Layout.fillWidth: true
                Layout.fillHeight: true

                MainView {
                    id: mainView
                    objectName: "mainView"
                    anchors.fill: parent
                    onValidate: {
                        if (startValidationButton.enabled)
                            startValidationButton.clicked()
                    }
                    onError: rootItem.showError(message)
                }
            }
        }
    }

    // The eight resize areas along the frame: four edges and four corners.
    Repeater {
        model: [
            { name: "resizeLeft", edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { name: "resizeRight", edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { name: "resizeTop", edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { name: "resizeBottom", edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { name: "resizeTopLeft", edges: Qt.TopEdge | Qt.LeftEdge, cursor: Qt.SizeFDiagCursor },
            { name: "resizeTopRight", edges: Qt.TopEdge | Qt.RightEdge,
              cursor: Qt.SizeBDiagCursor },
            { name: "resizeBottomLeft", edges: Qt.BottomEdge | Qt.LeftEdge,
              cursor: Qt.SizeBDiagCursor },
            { name: "resizeBottomRight", edges: Qt.BottomEdge | Qt.RightEdge,
              cursor: Qt.SizeFDiagCursor }
        ]

        ResizeArea {
            readonly property int thickness: theme.windowBorderResizeAreaWidth
            readonly property bool alongLeft: modelData.edges & Qt.LeftEdge
            readonly property bool alongRight: modelData.edges & Qt.RightEdge
            readonly property bool alongTop: modelData.edges & Qt.TopEdge
            readonly property bool alongBottom: modelData.edges & Qt.BottomEdge

            objectName: modelData.name
            edges: modelData.edges
            cursorShape: modelData.cursor
            // Along a side edge the area spans the window's height less the corners, along
            // the top or bottom edge its width less the corners; a corner is a square.
            width: alongLeft || alongRight ? thickness : rootItem.width - 2 * thickness
            height: alongTop || alongBottom ? thickness : rootItem.height - 2 * thickness
            x: alongRight ? rootItem.width - width : alongLeft ? 0 : thickness
            y: alongBottom ? rootItem.height - height : alongTop ? 0 : thickness
        }
    }

    Shortcut {
        sequence: StandardKey.Open
        enabled: !rootItem.popupOpen()
        onActivated: mainView.chooseDocuments()
    }
    Shortcut {
        sequence: "F5"
        enabled: startValidationButton.enabled && !rootItem.popupOpen()
        onActivated: startValidationButton.clicked()
    }
    Shortcut {
        sequence: StandardKey.Save
        enabled: saveReportButton.enabled && !rootItem.popupOpen()
        onActivated: saveReportButton.clicked()
    }
    Shortcut {
        sequence: "Escape"
        onActivated: rootItem.cancelOrClose()
    }

    ProgressPopup {
        id: validationProgressPopup
        objectName: "validationProgressPopup"
        text: "Идёт проверка"
        value: xmlComponent.validationProgress
        detail: xmlComponent.progressText
        onCancel: {
            xmlComponent.cancelValidation()
            close()
        }
    }

    SingleActionPopup {
        id: infoPopup
        objectName: "infoPopup"
    }

    Connections {
        target: xmlComponent

        // A handler here hears the controller's signals before the model does through its
        // connection: the model first takes the reports still waiting for their batch.
        function onValidationComplete() {
            validationErrorModel.flush()
            validationProgressPopup.close()
            // A run that ended without a single document's result has gone wrong somewhere.
            if (validationErrorModel.rowCount <= 0)
                rootItem.showError("Неизвестная ошибка валидации")
        }
        function onError(text) {
            rootItem.showError(text)
        }
        // The documents checked keep their cards; the others are shown as not checked.
        function onValidationStopped(checked, total) {
            validationErrorModel.flush()
            var russian = Qt.locale("ru_RU")
            infoPopup.showInfo("Проверка остановлена: проверено "
                               + Number(checked).toLocaleString(russian, "f", 0) + " из "
                               + Number(total).toLocaleString(russian, "f", 0))
        }
    }
    Connections {
        target: typeof xsdDirFileChooserModel !== "undefined" ? xsdDirFileChooserModel : null

        function onError(msg) {
            rootItem.showError(msg)
        }
        function onEntriesSkipped(msg) {
            infoPopup.showInfo(msg)
        }
    }
    Connections {
        target: typeof xmlFileChooserModel !== "undefined" ? xmlFileChooserModel : null

        function onError(msg) {
            rootItem.showError(msg)
        }
        function onEntriesSkipped(msg) {
            infoPopup.showInfo(msg)
        }
    }
    Connections {
        target: utils

        function onError(msg) {
            rootItem.showError(msg)
        }
    }
    Connections {
        target: editorLauncher

        function onError(text) {
            rootItem.showError(text)
        }
    }
}
