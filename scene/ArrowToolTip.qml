import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A dark (information) or green (success) tool tip with a small arrow towards its parent.
T.ToolTip {
    id: control

    enum Type {
        Info,
        Success
    }

    property int type: ArrowToolTip.Info

    readonly property int arrowHeight: 6
    // Placed lower than its parent, the tip points up at it; otherwise down.
    readonly property bool arrowOnTop: parent ? y > parent.y : y > 0
    readonly property color tipColor: type === ArrowToolTip.Success ? theme.toolTipColorSuccess
                                                                    : theme.toolTipColorInfo

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height / 3 - height : 0

    leftPadding: 8
    rightPadding: 8
    topPadding: 4 + (arrowOnTop ? arrowHeight : 0)
    bottomPadding: 6 + (arrowOnTop ? 0 : arrowHeight)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Row {
        spacing: 0

        Image {
            objectName: "toolTipCheckMark"
            visible: control.type === ArrowToolTip.Success
            width: 16
            height: 16
            sourceSize: Qt.size(16, 16)
            source: "icons/check_mark.svg"
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            visible: control.type === ArrowToolTip.Success
            width: 4
            height: 1
        }
        Text {
            objectName: "toolTipText"
            // File names and messages are shown as they are, never as markup.
            textFormat: Text.PlainText
            text: control.text
            color: "white"
            font: fonts.toolTip
            wrapMode: Text.Wrap
            width: Math.min(300, implicitWidth)
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: control.arrowOnTop ? control.arrowHeight : 0
            anchors.bottomMargin: control.arrowOnTop ? 0 : control.arrowHeight
            radius: 2
            color: control.tipColor
        }
        Rectangle {
            // A square turned by 45 degrees whose half shows beyond the body's edge.
            width: Math.round(control.arrowHeight * 2 / Math.SQRT2)
            height: width
            rotation: 45
            color: control.tipColor
            x: (parent.width - width) / 2
            y: control.arrowOnTop ? control.arrowHeight - height / 2
                                  : parent.height - control.arrowHeight - height / 2
        }
    }
}
