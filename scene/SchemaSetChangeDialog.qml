import QtQuick 2.15

// Asked when another schema set is to take the place of the one the results were found with:
// the results go with it.
DialogPopup {
    id: dialog
    objectName: "newSchemasConfirmation"

    // Puts the other set in use. Held only while the question is open.
    property var change: undefined

    function ask(changeSet) {
        change = changeSet
        dialog.open()
    }

    text: "Если вы измените комплект схем,\nнужно будет начать проверку заново"

    PopupActionButton {
        objectName: "newSchemasChangeButton"
        text: "Изменить"
        primary: false
        onClicked: {
            dialog.close()
            xmlComponent.clearResults()
            dialog.change()
            dialog.change = undefined
        }
    }
    PopupActionButton {
        objectName: "newSchemasCancelButton"
        text: "Отмена"
        onClicked: {
            dialog.close()
            dialog.change = undefined
        }
    }
}
