import QtQuick 2.15

// Asked when new documents are to take the place of ones not yet checked: open the new ones
// anyway, or check the ones shown first.
DialogPopup {
    id: dialog
    objectName: "noCheckConfirmation"

    // Opens the new documents; true when it did. Held only while the question is open.
    property var openDocuments: undefined

    signal documentsOpened
    signal validate

    function ask(open) {
        openDocuments = open
        dialog.open()
    }

    text: "Вы не проверили файлы на наличие ошибок.\nВсё равно открыть новые документы?"

    PopupActionButton {
        objectName: "noCheckOpenButton"
        text: "Открыть"
        primary: false
        onClicked: {
            dialog.close()
            if (dialog.openDocuments())
                dialog.documentsOpened()
            dialog.openDocuments = undefined
        }
    }
    PopupActionButton {
        objectName: "noCheckValidateButton"
        text: "Проверить"
        onClicked: {
            dialog.close()
            dialog.validate()
            dialog.openDocuments = undefined
        }
    }
}
