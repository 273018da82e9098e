import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "../../scene"

Item {
    id: root
    width: 1000
    height: 700

    property var rootWindow: root.Window.window

    Fonts {
        id: fonts
    }
    Theme {
        id: theme
    }

    TextMetrics {
        id: lineMetrics
        text: "Папка"
    }
    Component {
        id: messagePopupComponent
        SingleActionPopup {}
    }
    Component {
        id: progressPopupComponent
        ProgressPopup {
            text: "Идёт проверка"
        }
    }
    Component {
        id: snackbarComponent
        Snackbar {
            text: "Скопировано"
        }
    }
    Component {
        id: dialogComponent
        DialogPopup {
            text: "Сообщение"
        }
    }
    Component {
        id: toolTipComponent
        ArrowToolTip {}
    }
    Component {
        id: uncheckedDocumentsComponent
        UncheckedDocumentsDialog {}
    }
    SignalSpy {
        id: openedSpy
        signalName: "documentsOpened"
    }
    SignalSpy {
        id: validateSpy
        signalName: "validate"
    }

    TestCase {
        name: "SingleActionPopup"
        when: windowShown

        function dismiss(popup) {
            mouseClick(findChild(popup.contentItem, "singleActionButton"))
        }

        // A refusal names what it refused: a long name without spaces stays inside the popup,
        // and markup in a name is not drawn.
        function test_messageStaysInside_data() {
            return [
                { tag: "long name", msg: "Слишком длинное имя файла: "
                                         + new Array(120).join("я") + ".xlsx" },
                { tag: "markup", msg: "<h1>Папка.xml — это папка", oneLine: true }
            ]
        }

        function test_messageStaysInside(data) {
            var popup = createTemporaryObject(messagePopupComponent, root)
            popup.showError(data.msg)
            tryCompare(popup, "opened", true)
            var text = findChild(popup.contentItem, "dialogText")
            compare(text.text, data.msg)
            verify(text.contentWidth <= text.width, text.contentWidth + " > " + text.width)
            verify(text.width <= popup.availableWidth)
            if (data.oneLine) {
                lineMetrics.font = text.font
                verify(text.contentHeight < 1.5 * lineMetrics.height,
                       text.contentHeight + " for a line of " + lineMetrics.height)
            }
            dismiss(popup)
        }

        function test_newestWaitingMessageFirst() {
            var popup = createTemporaryObject(messagePopupComponent, root)
            popup.showError("первое")
            popup.showError("второе")
            popup.showInfo("третье")
            var shown = []
            for (var i = 0; i < 3; ++i) {
                tryCompare(popup, "opened", true)
                shown.push(popup.text)
                dismiss(popup)
            }
            tryCompare(popup, "visible", false)
            compare(shown, ["первое", "третье", "второе"])
            compare(popup.events.length, 0)
        }

        function test_kindOfMessage_data() {
            return [
                { tag: "error", info: false, type: DialogPopup.FileError,
                  icon: "icons/file_error.svg" },
                { tag: "info", info: true, type: DialogPopup.FileInfo,
                  icon: "icons/file_info.svg" }
            ]
        }

        function test_kindOfMessage(data) {
            var popup = createTemporaryObject(messagePopupComponent, root)
            if (data.info)
                popup.showInfo("текст")
            else
                popup.showError("текст")
            tryCompare(popup, "opened", true)
            compare(popup.type, data.type)
            compare(popup.buttonText, "OK")
            verify(String(findChild(popup.contentItem, "dialogIcon").source).endsWith(data.icon))
        }

        function test_customActionKeepsLaterMessagesWaiting() {
            var popup = createTemporaryObject(messagePopupComponent, root)
            var retries = 0
            popup.showCustomError("нет сети", "Повторить", function() { ++retries })
            tryCompare(popup, "opened", true)
            popup.showError("следующее")
            var button = findChild(popup.contentItem, "singleActionButton")
            compare(button.text, "Повторить")
            mouseClick(button)
            compare(retries, 1)
            // The custom action did not close the popup, so the next message still waits.
            verify(popup.opened)
            compare(popup.text, "нет сети")
            compare(popup.events.length, 1)
            popup.close()
            tryCompare(popup, "text", "следующее")
            compare(findChild(popup.contentItem, "singleActionButton").text, "OK")
        }
    }

    TestCase {
        name: "DialogPopup"
        when: windowShown

        function test_typeChangesIconWhileOpen() {
            var dialog = createTemporaryObject(dialogComponent, root)
            dialog.open()
            tryCompare(dialog, "opened", true)
            var icon = findChild(dialog.contentItem, "dialogIcon")
            verify(String(icon.source).endsWith("icons/file_info.svg"))
            dialog.type = DialogPopup.NetworkError
            verify(String(icon.source).endsWith("icons/network_error.svg"))
        }

        function test_withoutIconStartsWithMessage() {
            var dialog = createTemporaryObject(dialogComponent, root, { iconEnabled: false })
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "dialogText").y, 0)
        }

        function test_cornerControlRunsDefaultAction() {
            var dialog = createTemporaryObject(dialogComponent, root)
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.background, "dialogCloseControl"))
            tryCompare(dialog, "visible", false)
        }
    }

    // The question before new documents take the place of unchecked ones: they are opened only
    // on "Открыть", said opened only when they were, and the answer is not held for another
    // question.
    TestCase {
        name: "UncheckedDocumentsDialog"
        when: windowShown

        function test_answers_data() {
            return [
                { tag: "opened", button: "noCheckOpenButton", opens: true, calls: 1, opened: 1,
                  validates: 0 },
                { tag: "nothing opened", button: "noCheckOpenButton", opens: false, calls: 1,
                  opened: 0, validates: 0 },
                { tag: "checked first", button: "noCheckValidateButton", opens: true, calls: 0,
                  opened: 0, validates: 1 }
            ]
        }

        function test_answers(data) {
            var dialog = createTemporaryObject(uncheckedDocumentsComponent, root)
            openedSpy.target = dialog
            validateSpy.target = dialog
            openedSpy.clear()
            validateSpy.clear()
            var calls = 0
            dialog.ask(function () {
                ++calls
                return data.opens
            })
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.contentItem, data.button))
            tryCompare(dialog, "visible", false)
            compare(calls, data.calls)
            compare(openedSpy.count, data.opened)
            compare(validateSpy.count, data.validates)
            compare(dialog.openDocuments, undefined)
        }
    }

    TestCase {
        name: "ProgressPopup"
        when: windowShown

        SignalSpy {
            id: cancelSpy
            signalName: "cancel"
        }

        function test_fillShrinksAtOnceAndGrowsSmoothly() {
            var popup = createTemporaryObject(progressPopupComponent, root)
            popup.open()
            tryCompare(popup, "opened", true)
            var fill = findChild(popup.contentItem, "progressFill")
            var track = fill.parent
            popup.value = 0.8
            verify(fill.width < 0.8 * track.width)
            tryCompare(fill, "width", 0.8 * track.width)
            popup.value = 0
            compare(fill.width, 0)
        }

        // A run of thousands of documents moves the value with each: the fill moves by whole
        // hundredths, at once, so that the window is not redrawn for each document.
        function test_fillFollowsARunInHundredths() {
            var popup = createTemporaryObject(progressPopupComponent, root)
            popup.open()
            tryCompare(popup, "opened", true)
            var fill = findChild(popup.contentItem, "progressFill")
            var track = fill.parent
            var steps = [[0.004, 0], [0.013, 0.01], [0.0149, 0.01], [0.016, 0.02], [0.04, 0.04]]
            for (var i = 0; i < steps.length; ++i) {
                popup.value = steps[i][0]
                compare(fill.width, steps[i][1] * track.width, "value " + steps[i][0])
            }
        }

        // A run shows its progress a few times a second: a step that follows another closely is
        // taken at once, however long, rather than grown over a dozen frames of the window.
        function test_pacedStepTakenAtOnce() {
            var popup = createTemporaryObject(progressPopupComponent, root)
            popup.open()
            tryCompare(popup, "opened", true)
            var fill = findChild(popup.contentItem, "progressFill")
            var track = fill.parent
            popup.value = 0.1
            popup.value = 0.3
            compare(fill.width, 0.3 * track.width)
        }

        function test_cancelDoesNotClose_data() {
            return [
                { tag: "Отменить", corner: false },
                { tag: "corner control", corner: true },
                { tag: "Esc", key: true }
            ]
        }

        function test_cancelDoesNotClose(data) {
            var popup = createTemporaryObject(progressPopupComponent, root)
            cancelSpy.clear()
            cancelSpy.target = popup
            popup.open()
            tryCompare(popup, "opened", true)
            if (data.key)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(data.corner ? findChild(popup.background, "dialogCloseControl")
                                       : findChild(popup.contentItem, "progressCancelButton"))
            compare(cancelSpy.count, 1)
            verify(popup.opened)
        }

        // The counts and times stand on one line over the bar, whole, and take no room when
        // there are none.
        function test_detail_data() {
            return [
                { tag: "long run", detail: "Проверено 12 345 из 100 000 · прошло 12:05 · "
                                           + "осталось ≈ 1:25:40" },
                { tag: "none", detail: "" }
            ]
        }

        function test_detail(data) {
            var popup = createTemporaryObject(progressPopupComponent, root,
                                              { detail: data.detail })
            popup.open()
            tryCompare(popup, "opened", true)
            var text = findChild(popup.contentItem, "progressDetail")
            var fill = findChild(popup.contentItem, "progressFill")
            compare(text.visible, data.detail.length > 0)
            if (!text.visible)
                return
            compare(text.text, data.detail)
            verify(!text.truncated)
            compare(text.lineCount, 1)
            // Inside the popup, and above the bar.
            var box = text.mapToItem(popup.contentItem, 0, 0)
            verify(box.x >= 0 && box.x + text.width <= popup.availableWidth,
                   box.x + " + " + text.width + " > " + popup.availableWidth)
            verify(text.mapToItem(fill.parent, 0, text.height).y <= 0)
        }

        function test_hasNoIcon() {
            var popup = createTemporaryObject(progressPopupComponent, root)
            compare(findChild(popup.contentItem, "dialogIcon").height, 0)
        }
    }

    TestCase {
        name: "Snackbar"
        when: windowShown

        function test_closesAfterTimeout() {
            var snackbar = createTemporaryObject(snackbarComponent, root, { timeout: 50 })
            snackbar.open()
            tryCompare(snackbar, "opened", true)
            var timer = findChild(snackbar, "snackbarTimer")
            verify(timer.running)
            compare(timer.interval, 50)
            tryCompare(snackbar, "visible", false)
        }

        function test_zeroTimeoutStays() {
            var snackbar = createTemporaryObject(snackbarComponent, root, { timeout: 0 })
            snackbar.open()
            tryCompare(snackbar, "opened", true)
            verify(!findChild(snackbar, "snackbarTimer").running)
            wait(100)
            verify(snackbar.opened)
            mouseClick(findChild(snackbar.contentItem, "snackbarCloseButton"))
            tryCompare(snackbar, "visible", false)
        }

        function test_reopenDoesNotRestartTimer() {
            var snackbar = createTemporaryObject(snackbarComponent, root, { timeout: 60000 })
            var timer = findChild(snackbar, "snackbarTimer")
            snackbar.open()
            tryCompare(snackbar, "opened", true)
            timer.stop()
            snackbar.open()
            verify(!timer.running)
        }

        function test_placement() {
            var snackbar = createTemporaryObject(snackbarComponent, root)
            snackbar.open()
            tryCompare(snackbar, "opened", true)
            compare(snackbar.height, theme.snackbarHeight)
            compare(snackbar.x, 18)
            compare(snackbar.y, snackbar.parent.height - theme.snackbarHeight - 18)
        }
    }

    TestCase {
        name: "ArrowToolTip"
        when: windowShown

        function test_checkMarkOnlyForSuccess_data() {
            return [
                { tag: "info", type: ArrowToolTip.Info, mark: false },
                { tag: "success", type: ArrowToolTip.Success, mark: true }
            ]
        }

        function test_checkMarkOnlyForSuccess(data) {
            var tip = createTemporaryObject(toolTipComponent, root, {
                type: data.type, text: "Скопировано" })
            tip.open()
            tryCompare(tip, "opened", true)
            var mark = findChild(tip.contentItem, "toolTipCheckMark")
            var text = findChild(tip.contentItem, "toolTipText")
            compare(mark.visible, data.mark)
            compare(text.x, data.mark ? 16 + 4 : 0)
            compare(tip.background.children[0].color,
                    data.mark ? theme.toolTipColorSuccess : theme.toolTipColorInfo)
        }

        function test_longTextWraps() {
            var tip = createTemporaryObject(toolTipComponent, root, {
                text: "Очень длинная подсказка, которая никак не помещается в одну строку "
                      + "шириной в триста точек и потому переносится" })
            tip.open()
            tryCompare(tip, "opened", true)
            var text = findChild(tip.contentItem, "toolTipText")
            compare(text.width, 300)
            verify(text.lineCount > 1)
            compare(tip.width, 300 + 16)
        }
    }
}
