import QtQuick 2.15

// The window's single channel for error and information messages: one button, and a queue of
// messages shown one at a time.
DialogPopup {
    id: popup

    readonly property string defaultButtonText: "OK"
    property var action: defaultAction
    property string buttonText: defaultButtonText
    property bool highlightButton: true
    property var events: []

    function showCustomError(msg, buttonText, buttonAction) {
        events.push({ "type": DialogPopup.FileError, "msg": msg, "buttonText": buttonText,
                      "action": buttonAction })
        processEvents()
    }

    function showError(msg) {
        showCustomError(msg, defaultButtonText, defaultAction)
    }

    function showCustomInfo(msg, buttonText, buttonAction) {
        events.push({ "type": DialogPopup.FileInfo, "msg": msg, "buttonText": buttonText,
                      "action": buttonAction })
        processEvents()
    }

    function showInfo(msg) {
        showCustomInfo(msg, defaultButtonText, defaultAction)
    }

    // The newest waiting message is shown first.
    function processEvents() {
        if (!visible && events.length > 0)
            show(events.pop())
    }

    function show(event) {
        type = event.type
        text = event.msg
        buttonText = event.buttonText
        action = event.action
        open()
    }

    type: DialogPopup.FileError
    text: "Ошибка"
    defaultAction: popup.close
    onClosed: processEvents()

    PopupActionButton {
        objectName: "singleActionButton"
        text: popup.buttonText
        primary: popup.highlightButton
        onClicked: popup.action()
    }
}
