import QtQuick 2.15
import QtQuick.Controls 2.15

// The choice of the schema set: the official set from the web, the bundled one, the user's
// own folder or an XML catalog that maps schema addresses to files; and beside it the checks
// beyond the schema, business rules and references: whether each is made, and the folder looked
// in after each document's own.
Rectangle {
    id: rootItem

    signal downloadSchemas
    signal loadDefaultSchemas
    signal chooseLocalSchemas
    signal chooseCatalog

    // The choices from their top, where the schema sets are.
    function showSchemaSets() {
        choicesFlick.contentY = 0
    }

    color: theme.contentPaneBgColor
    clip: true

    AddressIndicator {
        id: addressRow
        objectName: "schemaChoiceAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: xsdDirFileChooserModel.displayPath
    }

    Flickable {
        id: choicesFlick
        objectName: "schemaChoicesFlick"
        anchors.top: addressRow.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: choices.anchors.topMargin + choices.implicitHeight + 10

        ScrollBar.vertical: ThinScrollBar {}

        Column {
            id: choices
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            // The schema sets centred when there is room, right under the address row when
            // there is not; the other checks follow them, and the choices scroll to what does
            // not fit. A binding, so that it holds whichever of the sizes settles last.
            anchors.topMargin: {
                const room = rootItem.height - addressRow.height - schemaChoices.implicitHeight
                return room > 20 ? (room - 10) / 2 : 10
            }
            width: parent.width * 0.7
            spacing: 10

            Column {
                id: schemaChoices
                objectName: "schemaChoices"
                width: parent.width
                spacing: 10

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
                DoubleLineButton {
                    objectName: "catalogSchemasButton"
                    width: parent.width
                    iconSource: "icons/file.svg"
                    label: "Схемы по каталогу XML"
                    description: "Каталог сопоставляет адреса схем файлам на диске:\nмодули разных выпусков проверяются в одном запуске"
                    onClicked: rootItem.chooseCatalog()
                }
            }
            // Each check beyond the schema under a divider, in the back end's order.
            Repeater {
                model: checkChoices

                Column {
                    // The back end's choice of the check.
                    required property QtObject modelData

                    width: choices.width
                    spacing: choices.spacing

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: theme.dividerLightColor
                    }
                    CheckChoiceControls {
                        width: parent.width
                        choice: parent.modelData
                    }
                }
            }
        }
    }
}
