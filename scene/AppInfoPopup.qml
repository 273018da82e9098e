import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "about" popup: release date, version and the way to the user manual.
Popup {
    id: popup

    signal requestUserManual

    modal: true
    width: 380
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Below the window's title bar, as for every dialog: the title bar stays usable.
    Overlay.modal: Rectangle {
        y: theme.windowTitleBarHeight
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    background: Rectangle {
        color: "#fff"
        radius: 10
    }

    contentItem: Rectangle {
        color: "#fff"
        radius: 10
        implicitHeight: column.implicitHeight

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Rectangle {
                radius: 10
                Layout.fillWidth: true
                Layout.preferredHeight: 46

                Image {
                    anchors.left: parent.left
                    anchors.leftMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    height: 20
                    fillMode: Image.PreserveAspectFit
                    sourceSize.height: 20
                    source: "icons/logo_ZV_dark.svg"
                }
                Button {
                    objectName: "appInfoCloseButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    contentItem: Item {}
                    background: Item {
                        Image {
                            anchors.fill: parent
                            anchors.margins: 5
                            sourceSize: Qt.size(width, height)
                            source: "icons/close_info.svg"
                        }
                    }
                    onClicked: popup.close()
                }
            }
            Rectangle {
                color: "lightgrey"
                Layout.fillWidth: true
                Layout.preferredHeight: 1
            }
            Item {
                Layout.preferredHeight: 24
            }
            GridLayout {
                columns: 2
                columnSpacing: 30
                Layout.leftMargin: 15
                Layout.rightMargin: 15
                Layout.fillWidth: true

                Text {
                    text: "Дата выпуска"
                    color: "#666"
                    font: fonts.addressRowText
                }
                Text {
                    objectName: "appInfoReleaseDate"
                    textFormat: Text.PlainText
                    text: appReleaseDate
                    color: "#212121"
                    font: fonts.addressRowText
                    Layout.fillWidth: true
                }
                Text {
                    text: "Версия"
                    color: "#666"
                    font: fonts.addressRowText
                }
                Text {
                    objectName: "appInfoVersion"
                    textFormat: Text.PlainText
                    text: appVersion
                    color: "#212121"
                    font: fonts.addressRowText
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.preferredHeight: 24
            }
            OutlinedButton {
                objectName: "userManualButton"
                text: "Открыть руководство пользователя"
                iconSource: "icons/question.svg"
                buttonTextFont: fonts.windowTitle
                buttonLRPadding: 16
                Layout.leftMargin: 15
                Layout.rightMargin: 15
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                onClicked: popup.requestUserManual()
            }
            // Without room below it the button's border would touch the popup's rounded edge.
            Item {
                Layout.preferredHeight: 15
            }
        }
    }
}
