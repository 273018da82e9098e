import QtQuick 2.15
import QtQuick.Layouts 1.15

// One line of address (a folder or a web address) with its icon; a click copies it.
Rectangle {
    id: rootItem

    enum Type {
        Filesystem,
        Web
    }

    required property string text
    property int type: text.startsWith("http") ? AddressIndicator.Web : AddressIndicator.Filesystem

    height: 40
    color: "transparent"

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        radius: 4
        color: "transparent"

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "#2979FF"
            opacity: mouseArea.containsMouse ? 0.12 : 0.08
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8

            Image {
                objectName: "addressIcon"
                source: rootItem.type === AddressIndicator.Web ? "icons/globe.svg"
                                                               : "icons/folder-dark.svg"
                sourceSize: Qt.size(16, 16)
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                Layout.alignment: Qt.AlignVCenter
            }
            Text {
                objectName: "addressText"
                textFormat: Text.PlainText
                text: rootItem.text
                font: fonts.addressRowText
                color: "#666666"
                elide: Text.ElideMiddle
                verticalAlignment: Text.AlignVCenter
                Layout.fillWidth: true
            }
        }

        MouseArea {
            id: mouseArea
            objectName: "addressMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                utils.copy(rootItem.text)
                copiedToolTip.open()
            }
        }

        ArrowToolTip {
            id: copiedToolTip
            objectName: "addressCopiedToolTip"
            type: ArrowToolTip.Success
            text: "Адрес скопирован"
            timeout: 1200
            x: frame.x - 25
            y: frame.y - height - 3
        }
    }
}
