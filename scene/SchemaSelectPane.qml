import QtQuick 2.15

// The choice of the schema set: the official set from the web, the bundled one or the user's
// own folder.
Rectangle {
    id: rootItem

    signal downloadSchemas
    signal loadDefaultSchemas
    signal chooseLocalSchemas

    // Centred when there is room, right under the address row when there is not.
    function updateContentMargins() {
        if (height > addressRow.height + choices.implicitHeight + 20)
            choices.anchors.topMargin = (height - addressRow.height - choices.implicitHeight - 10)
                    / 2
        else
            choices.anchors.topMargin = 10
    }

    color: theme.contentPaneBgColor
    clip: true
    onHeightChanged: updateContentMargins()

    AddressIndicator {
        id: addressRow
        objectName: "schemaChoiceAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: xsdDirFileChooserModel.displayPath
    }

    Column {
        id: choices
        objectName: "schemaChoices"
        anchors.top: addressRow.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width * 0.7
        spacing: 10
        onImplicitHeightChanged: rootItem.updateContentMargins()

        DoubleLineButton {
            objectName: "downloadSchemasButton"
            width: parent.width
            iconSource: "icons/file_globe.svg"
            label: "Схемы данных с веб-ресурса РСТ"
            description: "Комплект XSD-схем по ГОСТ Р 2.621-2024\nс официального сайта ФГБУ \"Институт стандартизации\""
            onClicked: rootItem.downloadSchemas()
        }
        DoubleLineButton {
            objectName: "defaultSchemasButton"
            width: parent.width
            iconSource: "icons/file_gear.svg"
            label: "Схемы данных по умолчанию"
            description: "Комплект XSD-схем по ГОСТ Р 2.621-2024,\nзагруженных вместе с программой"
            onClicked: rootItem.loadDefaultSchemas()
        }
        DoubleLineButton {
            objectName: "localSchemasButton"
            width: parent.width
            iconSource: "icons/file_user.svg"
            label: "Пользовательские схемы данных"
            description: "Комплект любых XSD-схем"
            onClicked: rootItem.chooseLocalSchemas()
        }
    }
}
