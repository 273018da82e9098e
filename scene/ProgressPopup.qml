import QtQuick 2.15
import QtQuick.Controls 2.15

// A dialog with a progress bar and a cancel button. It never closes by itself: its owner does.
DialogPopup {
    id: popup

    property real value: 0
    // How far the work has got in words, under the message; nothing when empty.
    property string detail: ""

    signal cancel

    iconEnabled: false
    // Wide enough for the line of counts and times of a run of many thousands of documents.
    width: 520
    defaultAction: popup.cancel
    buttonsHeight: content.implicitHeight

    Column {
        id: content
        width: parent.width
        spacing: 30

        // The words of the progress just above its bar.
        Column {
            width: parent.width
            spacing: 12

            Text {
                objectName: "progressDetail"
                // The line of counts and times is wider than the buttons it stands above:
                // it takes the popup's width, centred over them.
                width: popup.availableWidth - 20
                x: (parent.width - width) / 2
                visible: popup.detail.length > 0
                textFormat: Text.PlainText
                text: popup.detail
                font: fonts.errorViewText
                color: "#626262"
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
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

                    // Each change of the fill redraws the whole window, the results behind the
                    // popup included. A run of many thousands of documents moves the value with
                    // every one: the fill follows it in steps of a hundredth, so that a run is
                    // drawn at most a hundred times over, and only a jump of several steps (a
                    // download's files arriving) grows smoothly. Steps that come within a second
                    // and a half of each other are a run's own pace: grown smoothly, each would
                    // draw the window a dozen times more. A new run starts from zero: the fill jumps back.
                    readonly property real targetWidth: Math.round(bar.visualPosition * 100) / 100
                                                        * width
                    property double lastStep: 0
                    onTargetWidthChanged: {
                        var now = Date.now()
                        var paced = now - lastStep < 1500
                        lastStep = now
                        if (paced || targetWidth - fill.width < 0.05 * width) {
                            growth.stop()
                            fill.width = targetWidth
                        } else {
                            growth.to = targetWidth
                            growth.restart()
                        }
                    }

                    // Rounded at both ends like the track it lies on, which needs no mask.
                    Rectangle {
                        id: fill
                        objectName: "progressFill"
                        height: parent.height
                        width: 0
                        visible: width > 0
                        radius: theme.progressBarRadius
                        color: theme.progressBarFillColor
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
        }

        PopupActionButton {
            objectName: "progressCancelButton"
            width: parent.width
            text: "Отменить"
            onClicked: popup.cancel()
        }
    }
}
