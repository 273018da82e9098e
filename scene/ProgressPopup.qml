import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

// A dialog with a progress bar and a cancel button. It never closes by itself: its owner does.
DialogPopup {
    id: popup

    property real value: 0

    signal cancel

    iconEnabled: false
    defaultAction: popup.cancel
    buttonsHeight: content.implicitHeight

    Column {
        id: content
        width: parent.width
        spacing: 30

        ProgressBar {
            id: bar
            width: parent.width
            height: theme.progressBarHeight
            from: 0
            to: 1
            value: popup.value

            background: Rectangle {
                implicitHeight: theme.progressBarHeight
                color: theme.progressBarBgColor
                radius: theme.progressBarRadius
            }

            contentItem: Item {
                implicitHeight: theme.progressBarHeight

                // A new run starts from zero: the fill jumps back, it only grows smoothly.
                readonly property real targetWidth: bar.visualPosition * width
                onTargetWidthChanged: {
                    if (targetWidth < fill.width) {
                        growth.stop()
                        fill.width = targetWidth
                    } else {
                        growth.to = targetWidth
                        growth.restart()
                    }
                }

                Rectangle {
                    id: track
                    anchors.fill: parent
                    radius: theme.progressBarRadius
                    visible: false
                }
                Item {
                    id: fillLayer
                    anchors.fill: parent
                    visible: false

                    Rectangle {
                        id: fill
                        objectName: "progressFill"
                        height: parent.height
                        width: 0
                        color: theme.progressBarFillColor
                    }
                }
                OpacityMask {
                    anchors.fill: parent
                    source: fillLayer
                    maskSource: track
                }
                NumberAnimation {
                    id: growth
                    target: fill
                    property: "width"
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }

        PopupActionButton {
            objectName: "progressCancelButton"
            width: parent.width
            text: "Отменить"
            onClicked: popup.cancel()
        }
    }
}
