import QtQuick 2.15

// Asked when a dropped or chosen folder has folders of its own; the answer given last is the
// one offered first.
DialogPopup {
    id: dialog
    objectName: "subFoldersQuestion"

    signal documentsOpened

    function answer(include) {
        close()
        if (xmlFileChooserModel.answerSubFolders(include))
            dialog.documentsOpened()
    }

    type: DialogPopup.FileInfo
    text: "В папке " + xmlFileChooserModel.pendingFolder
          + " есть вложенные папки.\nПроверять и документы из них?"
    defaultAction: function () {
        dialog.answer(xmlFileChooserModel.includeSubFolders)
    }

    PopupActionButton {
        objectName: "subFoldersExcludeButton"
        text: "Только эту папку"
        primary: !xmlFileChooserModel.includeSubFolders
        onClicked: dialog.answer(false)
    }
    PopupActionButton {
        objectName: "subFoldersIncludeButton"
        text: "С вложенными"
        primary: xmlFileChooserModel.includeSubFolders
        onClicked: dialog.answer(true)
    }
}
