import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15

// The sort button of the results' title bar: a popup with the two orders of the cards.
Button {
    id: rootItem

    required property var view
    property string sortMethod: "inv_first"

    signal sortAlphabetically
    signal sortInvalidFirst

    // Closes the list of orders; false when it was not open.
    function closePopup() {
        if (!popup.opened)
            return false
        popup.close()
        return true
    }

    onSortMethodChanged: {
        if (sortMethod === "inv_first")
            sortInvalidFirst()
        else
            sortAlphabetically()
    }

    enabled: !popup.visible
    topPadding: 4
    bottomPadding: 4
    leftPadding: 5
    rightPadding: 5
    // The button is as large as its content's natural size, 33 × 30; the paddings come off that.
    Layout.maximumWidth: implicitContentWidth
    Layout.maximumHeight: implicitContentHeight
    Layout.alignment: Qt.AlignVCenter
    ArrowToolTip {
        visible: parent.hovered && !popup.visible
        delay: 800
        text: "Порядок документов"
    }
    onClicked: popup.open()

    background: Rectangle {
        radius: 3
        color: rootItem.hovered ? "#f5f5f5" : popup.visible ? Qt.rgba(0, 0, 0, 0.12) : "white"
    }
    contentItem: Rectangle {
        implicitWidth: 33
        implicitHeight: 30
        color: "transparent"

        Image {
            anchors.fill: parent
            sourceSize: Qt.size(33, 30)
            source: list.currentItem ? list.currentItem.iconSource : ""
            opacity: 0.6
        }
    }

    Popup {
        id: popup
        objectName: "sortPopup"
        parent: rootItem.view
        x: (parent ? parent.x + parent.width : 0) - width - 10
        y: (parent ? parent.y : 0) + 5
        padding: 18
        width: 230
        modal: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        background: Item {
            RectangularGlow {
                anchors.fill: parent
                glowRadius: 5
                spread: 0.2
                color: "#acacac"
                cornerRadius: 10
            }
            Rectangle {
                anchors.fill: parent
                color: "#fff"
                radius: 5
            }
        }

        contentItem: ListView {
            id: list
            objectName: "sortList"
            implicitWidth: 90
            implicitHeight: contentHeight
            interactive: false
            spacing: 5
            currentIndex: 0
            model: ListModel {
                ListElement {
                    iconSource: "icons/sort_error.svg"
                    text: "Сначала с ошибками"
                    sortMethodId: "inv_first"
                }
                ListElement {
                    iconSource: "icons/sort_alphabetical.svg"
                    text: "По алфавиту"
                    sortMethodId: "a-z"
                }
            }
            delegate: Item {
                id: entry

                readonly property string iconSource: model.iconSource
                readonly property bool current: ListView.isCurrentItem

                width: ListView.view.width
                height: 25

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Item {
                        width: entry.height - 7
                        height: width
                        anchors.verticalCenter: parent.verticalCenter

                        Image {
                            id: entryIcon
                            anchors.fill: parent
                            sourceSize: Qt.size(width, height)
                            source: model.iconSource
                            visible: !entry.current
                        }
                        ColorOverlay {
                            anchors.fill: parent
                            source: entryIcon
                            color: "#ff2875f7"
                            visible: entry.current
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.text
                        font: fonts.fileList
                        color: entry.current ? theme.buttonFilledColor : "#666"
                    }
                }
                Rectangle {
                    // The shade spans the whole popup, not only the list.
                    x: -popup.leftPadding
                    width: popup.width
                    height: parent.height
                    color: Qt.rgba(0, 0, 0, 0.04)
                    visible: entryMouse.containsMouse
                }
                MouseArea {
                    id: entryMouse
                    objectName: "sortEntry_" + model.sortMethodId
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        list.currentIndex = index
                        rootItem.sortMethod = model.sortMethodId
                        popup.close()
                    }
                }
            }
        }
    }
}
