import QtQuick 2.15
import QtTest 1.15
import "../../scene"

Item {
    id: root
    width: 800
    height: 600

    Fonts {
        id: fonts
    }
    Theme {
        id: theme
    }

    Component {
        id: iconButtonComponent
        IconButton {}
    }
    Component {
        id: buttonRowComponent
        Row {
            width: 328
            height: theme.dialogButtonHeight
            spacing: 8
        }
    }
    Component {
        id: popupActionButtonComponent
        PopupActionButton {
            text: "OK"
        }
    }
    Component {
        id: doubleLineComponent
        DoubleLineButton {
            width: 300
            label: "Метка"
            description: "Описание"
        }
    }

    TestCase {
        name: "IconButton"
        when: windowShown

        function test_paddings_data() {
            return [
                { tag: "default padding, no icon", lr: 10, icon: undefined, left: 3, right: 3 },
                { tag: "default padding, icon", lr: 10, icon: "icons/check_mark.svg", left: -1,
                  right: 3 },
                { tag: "header padding, no icon", lr: 16, icon: undefined, left: 9, right: 9 },
                { tag: "header padding, icon", lr: 16, icon: "icons/floppy.svg", left: 5,
                  right: 9 }
            ]
        }

        function test_paddings(data) {
            var button = createTemporaryObject(iconButtonComponent, root, {
                text: "Проверить", buttonLRPadding: data.lr, iconSource: data.icon })
            verify(button)
            compare(button.leftPadding, data.left)
            compare(button.rightPadding, data.right)
            var icon = findChild(button, "iconButtonIcon")
            verify(icon)
            compare(icon.visible, data.icon !== undefined)
        }

        function test_iconTakesNoRoomWithoutSource() {
            var plain = createTemporaryObject(iconButtonComponent, root, { text: "Проверить" })
            var withIcon = createTemporaryObject(iconButtonComponent, root, {
                text: "Проверить", iconSource: "icons/check_mark.svg" })
            // Without an icon neither its 20 px nor the 7 px gap after it are reserved; the
            // left padding is 4 px larger instead.
            function contentAndPaddings(button) {
                return button.implicitContentWidth + button.leftPadding + button.rightPadding
            }
            compare(contentAndPaddings(withIcon) - contentAndPaddings(plain), 20 + 7 - 4)
        }

        function test_defaults() {
            var button = createTemporaryObject(iconButtonComponent, root, { text: "x" })
            compare(button.buttonTextFont, fonts.buttonText)
            verify(Qt.colorEqual(button.textColor, "black"))
            verify(button.flat)
        }
    }

    TestCase {
        name: "PopupActionButton"
        when: windowShown

        function test_widthInDialogRow_data() {
            return [
                { tag: "alone", count: 1, width: 320, rightEdge: 320 },
                { tag: "pair", count: 2, width: 160, rightEdge: 328 }
            ]
        }

        function test_widthInDialogRow(data) {
            var row = createTemporaryObject(buttonRowComponent, root)
            var buttons = []
            for (var i = 0; i < data.count; ++i)
                buttons.push(popupActionButtonComponent.createObject(row))
            for (i = 0; i < data.count; ++i) {
                compare(buttons[i].width, data.width)
                compare(buttons[i].height, theme.dialogButtonHeight)
            }
            var last = buttons[data.count - 1]
            // A pair and its gap fill the row exactly.
            tryVerify(function() { return last.x + last.width === data.rightEdge })
        }

        function test_disabledLook_data() {
            return [
                { tag: "enabled", enabled: true, border: 1, text: "#000000" },
                { tag: "disabled", enabled: false, border: 0, text: "#8b8b8b" }
            ]
        }

        function test_disabledLook(data) {
            var button = createTemporaryObject(popupActionButtonComponent, root, {
                enabled: data.enabled, width: 100 })
            compare(button.background.border.width, data.border)
            verify(Qt.colorEqual(button.contentItem.color, data.text))
        }

        function test_fills_data() {
            return [
                { tag: "primary", primary: true, base: theme.dialogButtonPrimaryBaseColor,
                  pressed: theme.dialogButtonPrimaryPressedColor },
                { tag: "secondary", primary: false, base: theme.dialogButtonSecondaryBaseColor,
                  pressed: theme.dialogButtonSecondaryPressedColor }
            ]
        }

        function test_fills(data) {
            var button = createTemporaryObject(popupActionButtonComponent, root, {
                primary: data.primary, width: 100 })
            compare(button.background.color, data.base)
            mousePress(button)
            compare(button.background.color, data.pressed)
            mouseRelease(button)
        }
    }

    TestCase {
        name: "DoubleLineButton"
        when: windowShown

        function test_hoverTintsTextsAndBorder() {
            var button = createTemporaryObject(doubleLineComponent, root)
            var label = findChild(button, "doubleLineLabel")
            var description = findChild(button, "doubleLineDescription")
            verify(Qt.colorEqual(label.color, "black"))
            verify(Qt.colorEqual(description.color, "#666666"))
            verify(Qt.colorEqual(button.background.border.color, "#e6e6e6"))
            mouseMove(button, 20, 20)
            tryVerify(function() { return Qt.colorEqual(label.color, theme.buttonFilledColor) })
            verify(Qt.colorEqual(description.color, theme.buttonFilledColor))
            verify(Qt.colorEqual(button.background.border.color, theme.buttonFilledColor))
            mouseMove(root, root.width - 1, root.height - 1)
            tryVerify(function() { return Qt.colorEqual(label.color, "black") })
        }

        function test_height() {
            var button = createTemporaryObject(doubleLineComponent, root)
            compare(button.height, 92)
        }

        // A page left with the pointer on a button and opened again shows no stale hover.
        function test_hoverEndsWhenHidden() {
            var button = createTemporaryObject(doubleLineComponent, root)
            mouseMove(button, 20, 20)
            tryVerify(function() { return button.hoveredLook })
            button.visible = false
            button.visible = true
            verify(!button.hoveredLook)
            mouseMove(button, 25, 25)
            tryVerify(function() { return button.hoveredLook })
        }
    }
}
