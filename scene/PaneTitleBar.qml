import QtQuick 2.15
import QtQuick.Layouts 1.15

// The title strip on top of every pane; items declared inside it become its buttons.
Item {
    id: rootItem

    required property string title
    // Only a title made by the scene itself may carry markup; one that names a file never does.
    property bool richTitle: false
    // A title that names a file may be of any length: it is then shortened in the middle, with
    // the whole shown in a tool tip, and never widens the pane beyond this.
    property real titleMinimumWidth: titleText.implicitWidth
    default property alias children: buttonRow.children
    readonly property int horizontalMargins: 57
    readonly property real minimumWidth: horizontalMargins
                                         + Math.min(titleText.implicitWidth, titleMinimumWidth)
                                         + buttonRow.contentWidth

    height: theme.paneTitleBarHeight

    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 1
        anchors.leftMargin: 20
        spacing: 5

        Text {
            id: titleText
            objectName: "paneTitle"
            text: rootItem.title
            textFormat: rootItem.richTitle ? Text.StyledText : Text.PlainText
            font: fonts.paneTitle
            color: theme.paneTitleBarTextColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
            Layout.fillHeight: true
            Layout.fillWidth: true
            // Whole pixels: the layout rounds widths down, and a fraction short elides the text.
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), rootItem.titleMinimumWidth)

            MouseArea {
                objectName: "paneTitleToolTipArea"
                anchors.fill: parent
                enabled: titleText.truncated
                hoverEnabled: true
                acceptedButtons: Qt.NoButton

                ArrowToolTip {
                    objectName: "paneTitleToolTip"
                    visible: parent.containsMouse
                    text: rootItem.title
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        RowLayout {
            id: buttonRow
            objectName: "paneButtons"

            // Only shown buttons take room; hidden ones keep no width in the layout.
            readonly property real contentWidth: implicitWidth

            spacing: 10
            Layout.maximumHeight: parent.height * 0.9
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            Layout.preferredWidth: 15
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: theme.dividerLightColor
    }
}
