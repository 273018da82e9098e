import QtQuick 2.15
import QtQuick.Controls 2.15

// Where the user names the editor a finding's document opens in: a command with %f for the
// file and %l for the line, or nothing for the desktop's program for XML files.
Popup {
    id: popup

    function show() {
        commandField.text = editorLauncher.command
        open()
        commandField.forceActiveFocus()
    }

    function save() {
        editorLauncher.command = commandField.text
        close()
    }

    parent: rootWindow.contentItem
    anchors.centerIn: parent
    modal: true
    Overlay.modal: Rectangle {
        y: theme.windowTitleBarHeight
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    focus: true
    width: 480
    closePolicy: Popup.CloseOnEscape
    padding: 24

    background: Rectangle {
        color: "#fff"
        radius: 10
    }

    contentItem: Column {
        spacing: 14

        Text {
            width: parent.width
            text: "Команда редактора"
            font: fonts.dialogPopup
            color: "#212121"
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: "%f — файл, %l — строка; часть с пробелами заключите в двойные кавычки. "
                  + "Например: kate --line %l %f или code -g %f:%l. Если оставить поле пустым, "
                  + "документ откроет программа для файлов XML, назначенная в системе."
            font: fonts.errorViewText
            color: "#626262"
        }
        TextField {
            id: commandField
            objectName: "editorCommandField"
            width: parent.width
            selectByMouse: true
            placeholderText: "программа для XML, назначенная в системе"
            font: fonts.errorViewText
            onAccepted: popup.save()
        }
        Row {
            anchors.right: parent.right
            width: 328
            height: theme.dialogButtonHeight
            spacing: 8

            PopupActionButton {
                objectName: "editorCommandCancel"
                text: "Отмена"
                primary: false
                onClicked: popup.close()
            }
            PopupActionButton {
                objectName: "editorCommandSave"
                text: "Сохранить"
                onClicked: popup.save()
            }
        }
    }
}
