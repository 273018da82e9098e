import QtQuick 2.15

// Asked when new documents are to take the place of checked ones whose report is not saved:
// save the report first, or let the results go.
DialogPopup {
    id: dialog
    objectName: "noSaveConfirmation"

    // Opens the new documents; true when it did. Held only while the question is open.
    property var openDocuments: undefined

    signal documentsOpened

    function ask(open) {
        openDocuments = open
        dialog.open()
    }

    // The results go only once the new documents are in.
    function finish(opened) {
        if (opened) {
            dialog.documentsOpened()
            xmlComponent.clearResults()
        }
        dialog.openDocuments = undefined
    }

    text: "Сохранить отчёт перед открытием\nновых документов?"

    PopupActionButton {
        objectName: "noSaveSaveButton"
        text: "Сохранить"
        primary: false
        onClicked: {
            dialog.close()
            dialog.finish(xmlComponent.saveReportToExcel(xmlFileChooserModel.currentDirectory)
                          && dialog.openDocuments())
        }
    }
    PopupActionButton {
        objectName: "noSaveOpenButton"
        text: "Открыть новые"
        onClicked: {
            dialog.close()
            dialog.finish(dialog.openDocuments())
        }
    }
}
