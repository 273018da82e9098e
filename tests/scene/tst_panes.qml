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
    QtObject {
        id: utils
        property string copied: ""
        function copy(text) {
            copied = text
        }
    }

    Component {
        id: resultsComponent
        ValidationErrorPane {
            width: 600
            height: 600
            pwd: "/docs"
            model: null
        }
    }
    Component {
        id: documentComponent
        DocumentLineView {
            width: 600
            height: 400
        }
    }
    Component {
        id: lineListComponent
        FileLineListView {
            width: 600
            height: 400
        }
    }
    Component {
        id: fileListComponent
        FileListPane {
            width: 600
            height: 400
            address: "/docs"
            model: ListModel {}
        }
    }
    Component {
        id: titleBarComponent
        PaneTitleBar {
            width: 600
            title: "Электронные документы"
        }
    }
    Component {
        id: addressComponent
        AddressIndicator {
            width: 600
            text: "/docs"
        }
    }

    Component {
        id: sortControlComponent
        ErrorSortControl {
            x: 500
            y: 20
            view: root
        }
    }

    TextMetrics {
        id: plainMetrics
    }

    // Through data, not children: a title bar's children are its buttons only.
    function findAll(item, name, found) {
        var kids = item.data || []
        for (var i = 0; i < kids.length; ++i) {
            var child = kids[i]
            if (!child)
                continue
            if (child.objectName === name)
                found.push(child)
            findAll(child, name, found)
        }
        return found
    }

    // File names of the visible cards from top to bottom.
    function cardOrder(pane) {
        var names = findAll(pane, "cardFileName", [])
        names.sort(function (a, b) {
            return a.mapToItem(pane, 0, 0).y - b.mapToItem(pane, 0, 0).y
        })
        return names.map(function (n) { return n.text })
    }

    TestCase {
        name: "ValidationErrorPane"
        when: windowShown

        function paneWith(reports) {
            var model = fixtures.newResultModel()
            for (var i = 0; i < reports.length; ++i)
                fixtures.addReport(model, reports[i][0], reports[i][1], reports[i][2] || false)
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return findAll(pane, "cardFileName", []).length
                                            === reports.length })
            return pane
        }

        // A document below the chosen folder is named by its way from there; one elsewhere, or
        // in a folder whose name only begins like the chosen one, by its file name.
        function test_cardNameFromChosenFolder_data() {
            return [
                { tag: "in the folder", name: "a.xml", pwd: "/docs", shown: "a.xml" },
                { tag: "in a sub-folder", name: "модули/4.1/a.xml", pwd: "/docs",
                  shown: "модули/4.1/a.xml" },
                { tag: "chosen folder is a sub-folder", name: "модули/a.xml", pwd: "/docs/модули",
                  shown: "a.xml" },
                { tag: "outside the folder", name: "модули/a.xml", pwd: "/elsewhere",
                  shown: "a.xml" },
                { tag: "name only begins alike", name: "модули/a.xml", pwd: "/do",
                  shown: "a.xml" }
            ]
        }

        function test_cardNameFromChosenFolder(data) {
            var model = fixtures.newResultModel()
            fixtures.addReport(model, data.name, 1, false)
            var pane = createTemporaryObject(resultsComponent, root,
                                             { model: model, pwd: data.pwd })
            tryVerify(function () { return findAll(pane, "cardFileName", []).length === 1 })
            compare(findAll(pane, "cardFileName", [])[0].text, data.shown)
        }

        function test_order_data() {
            var reports = [["b.xml", 0], ["c.xml", 2], ["a.xml", 1]]
            return [
                { tag: "more errors first", errorsFirst: true, reports: reports,
                  order: ["c.xml", "a.xml", "b.xml"] },
                { tag: "alphabetical", errorsFirst: false, reports: reports,
                  order: ["a.xml", "b.xml", "c.xml"] },
                { tag: "letter case does not count", errorsFirst: false,
                  reports: [["b.xml", 0], ["C.xml", 0], ["A.xml", 0]],
                  order: ["A.xml", "b.xml", "C.xml"] }
            ]
        }

        function test_order(data) {
            var pane = paneWith(data.reports)
            pane.sortErrosFirst = data.errorsFirst
            tryVerify(function () { return cardOrder(pane).join() === data.order.join() })
        }

        // Documents of every outcome: the most serious first (no well-formed XML or not judged,
        // then failing the schema, then the business rules, then the references, then
        // conforming), within one the more errors first, then by name.
        function test_severityOrder_data() {
            var documents = [
                ["ok-b.xml", "conforming", 0],
                ["refs-1.xml", "refs", 1],
                ["rules-1.xml", "rules", 1],
                ["schema-1.xml", "schema", 1],
                ["broken.xml", "broken", 2],
                ["rules-4.xml", "rules", 4],
                ["unlisted.xml", "no schema needed", 0],
                ["schema-3.xml", "schema", 3],
                ["no-schema.xml", "no schema found", 0],
                ["ok-a.xml", "conforming", 0],
                ["refs-2.xml", "refs", 2]
            ]
            var bySeverity = ["broken.xml", "no-schema.xml", "unlisted.xml", "schema-3.xml",
                              "schema-1.xml", "rules-4.xml", "rules-1.xml", "refs-2.xml",
                              "refs-1.xml", "ok-a.xml", "ok-b.xml"]
            return [
                { tag: "most serious first", errorsFirst: true, documents: documents,
                  order: bySeverity },
                { tag: "arrival order does not count", errorsFirst: true,
                  documents: documents.slice().reverse(), order: bySeverity },
                { tag: "same outcome and count: by name", errorsFirst: true,
                  documents: [["b.xml", "rules", 2], ["C.xml", "rules", 2], ["a.xml", "rules", 2]],
                  order: ["a.xml", "b.xml", "C.xml"] },
                { tag: "alphabetical", errorsFirst: false, documents: documents,
                  order: documents.map(function (d) { return d[0] }).sort() }
            ]
        }

        function test_severityOrder(data) {
            var model = fixtures.newResultModel()
            for (var i = 0; i < data.documents.length; ++i)
                fixtures.addOutcome(model, data.documents[i][0], data.documents[i][1],
                                    data.documents[i][2])
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            pane.sortErrosFirst = data.errorsFirst
            tryVerify(function () { return cardOrder(pane).join() === data.order.join() }, 5000,
                      cardOrder(pane).join())
        }

        // After sorting, every card still lists the diagnostics of its own document.
        function test_cardListsItsOwnDiagnostics() {
            var pane = paneWith([["b.xml", 0], ["c.xml", 2], ["a.xml", 1], ["d.xml", 3]])
            tryVerify(function () { return cardOrder(pane).join() === "d.xml,c.xml,a.xml,b.xml" })
            var names = findAll(pane, "cardFileName", [])
            for (var i = 0; i < names.length; ++i)
                names[i].parent.parent.parent.expanded = true
            for (var j = 0; j < names.length; ++j) {
                var card = names[j].parent.parent.parent
                var texts = function () {
                    return findAll(card, "diagnosticText", []).map(function (t) { return t.text })
                }
                // The list grows to its content row by row.
                tryVerify(function () {
                    return texts().length === (card.fileValid ? 1 : card.errorCount)
                }, 2000, card.filename)
                if (!card.fileValid)
                    compare(texts().sort().join(), ["Ошибка 1", "Ошибка 2", "Ошибка 3"]
                            .slice(0, card.errorCount).join(), card.filename)
            }
        }

        function test_badge_data() {
            return [
                { tag: "99 errors", errors: 99, text: "99" },
                { tag: "100 errors", errors: 100, text: "!" }
            ]
        }

        function test_badge(data) {
            var pane = paneWith([["doc.xml", data.errors]])
            var badge = findAll(pane, "errorBadgeText", [])[0]
            compare(badge.text, data.text)
            verify(badge.parent.visible)
        }

        // A document no check had anything to say about is said to be not checked, neither
        // with an error badge nor with a failed check's label; a failing one is not.
        function test_notCheckedCard_data() {
            return [
                { tag: "no schema needed", outcome: "no schema needed", notChecked: true,
                  labels: [] },
                { tag: "schema not found", outcome: "no schema found", notChecked: false,
                  labels: ["Схема 1"] },
                { tag: "failing", outcome: "rules", notChecked: false,
                  labels: ["Бизнес-правила 2"] },
                { tag: "conforming", outcome: "conforming", notChecked: false, labels: [] }
            ]
        }

        function test_notCheckedCard(data) {
            var model = fixtures.newResultModel()
            fixtures.addOutcome(model, "d.xml", data.outcome, 2)
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return cardOf(pane, "d.xml") !== null })
            var card = cardOf(pane, "d.xml")
            var label = findAll(card, "notCheckedLabel", [])[0]
            compare(label.visible, data.notChecked)
            compare(label.text, "не проверен")
            compare(findAll(card, "errorBadge", [])[0].visible,
                    !data.notChecked && data.outcome !== "conforming")
            compare(findAll(card, "checkLabel", []).map(function (l) { return l.text }),
                    data.labels)
            // The name makes room for the label.
            var name = findAll(card, "cardFileName", [])[0]
            var labels = findAll(card, "checkLabels", [])[0]
            verify(name.x + name.width <= labels.x, name.x + name.width + " > " + labels.x)
        }

        function test_conformingCardHasNoBadgeNorStructureText() {
            var pane = paneWith([["ok.xml", 0]])
            verify(!findAll(pane, "errorBadge", [])[0].visible)
            verify(!findAll(pane, "structureErrorText", [])[0].visible)
        }

        function test_structureErrorNarrowsTheName() {
            var pane = paneWith([["broken.xml", 3, true], ["plain.xml", 3, false]])
            var texts = findAll(pane, "structureErrorText", [])
            var names = findAll(pane, "cardFileName", [])
            var broken = names[0].text === "broken.xml" ? 0 : 1
            verify(texts[broken].visible)
            compare(texts[broken].text, "(несоответствие спецификации XML)")
            compare(texts[broken].color, "#ef5350")
            compare(names[1 - broken].width - names[broken].width, texts[broken].width)
        }

        function test_selectionAndExpansion() {
            var pane = paneWith([["a.xml", 2], ["b.xml", 0]])
            var selected = signalSpy.createObject(root, { target: pane, signalName: "selectFile" })
            var schemas = signalSpy.createObject(root, { target: pane, signalName: "showSchema" })
            var buttons = findAll(pane, "expandButton", [])
            mouseClick(buttons[0])
            compare(selected.count, 1)
            compare(selected.signalArguments[0][0], "/docs/a.xml")
            // Collapsing keeps the selection and emits nothing more.
            mouseClick(buttons[0])
            compare(selected.count, 1)
            // A conforming card shows its schema.
            var cards = findAll(pane, "cardMouseArea", [])
            mouseClick(cards[1], cards[1].width / 2, 20)
            compare(schemas.count, 1)
            compare(schemas.signalArguments[0][0], "pm.xsd")
            compare(selected.count, 2)
        }

        function cardOf(pane, name) {
            var names = findAll(pane, "cardFileName", []).filter(function (n) {
                return n.text === name
            })
            return names.length > 0 ? names[0].parent.parent.parent : null
        }

        function rowsOf(card) {
            return findAll(card, "diagnosticText", []).map(function (t) { return t.parent })
        }

        // No row is chosen until it is clicked: not when a card is expanded, not on a conforming
        // card, not after a double click on the card.
        function test_expansionChoosesNoRow() {
            var pane = paneWith([["a.xml", 2], ["b.xml", 0]])
            var invalid = cardOf(pane, "a.xml")
            var valid = cardOf(pane, "b.xml")
            invalid.expanded = true
            valid.expanded = true
            tryVerify(function () { return rowsOf(invalid).length === 2 && rowsOf(valid).length === 1 })
            var rows = rowsOf(invalid).concat(rowsOf(valid))
            for (var i = 0; i < rows.length; ++i)
                verify(!rows[i].current, "row " + i)
            // As a person waits for the cards to open before clicking into one.
            wait(200)
            var areas = findAll(invalid, "diagnosticMouseArea", [])
            mouseClick(areas[1])
            verify(areas[1].parent.current)
            verify(!areas[0].parent.current)
            // A double click on the card clears the row and collapses the card; opened again,
            // it shows no row chosen.
            var header = findAll(invalid, "cardMouseArea", [])[0]
            mouseDoubleClickSequence(header, header.width / 2, 20)
            tryVerify(function () { return !invalid.expanded })
            invalid.expanded = true
            tryVerify(function () { return rowsOf(invalid).length === 2 })
            verify(!rowsOf(invalid)[0].current && !rowsOf(invalid)[1].current)
        }

        // Re-sorting keeps every expanded card expanded, also when it was scrolled out of view
        // (far enough that the list let go of it).
        function test_sortKeepsExpansion() {
            var model = fixtures.newResultModel()
            for (var i = 0; i < 30; ++i)
                fixtures.addReport(model, "d" + (10 + i) + ".xml", i % 2 === 0 ? 3 : 0, false)
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            var list = findAll(pane, "resultsList", [])[0]
            tryVerify(function () { return cardOrder(pane).length > 3 })
            var expanded = cardOrder(pane).slice(0, 4)
            for (var e = 0; e < expanded.length; ++e)
                cardOf(pane, expanded[e]).expanded = true
            var scrollToEnd = function () {
                for (var n = 0; n < 10; ++n) {
                    list.contentY = list.originY + list.contentHeight - list.height
                    wait(20)
                }
            }
            var check = function (step) {
                for (var k = 0; k < expanded.length; ++k) {
                    list.positionViewAtBeginning()
                    var card = null
                    for (var y = 0; y < list.contentHeight && !card; y += 40) {
                        list.contentY = list.originY + y
                        wait(5)
                        card = cardOf(pane, expanded[k])
                    }
                    verify(card !== null, expanded[k])
                    verify(card.expanded, step + ": " + expanded[k])
                }
            }
            scrollToEnd()
            pane.sortErrosFirst = false
            wait(100)
            check("alphabetical")
            scrollToEnd()
            pane.sortErrosFirst = true
            wait(100)
            check("non-conforming first")
        }

        // A card with thousands of diagnostics makes rows only for what is in sight; its last
        // diagnostic is reached by scrolling the card's list and opens its line.
        function test_thousandsOfDiagnostics() {
            var pane = paneWith([["many.xml", 3000]])
            var card = cardOf(pane, "many.xml")
            card.expanded = true
            var list = findAll(card, "diagnosticList", [])[0]
            tryVerify(function () { return rowsOf(card).length > 0 })
            verify(rowsOf(card).length < 60, "rows made: " + rowsOf(card).length)
            verify(list.height < pane.height)
            verify(list.interactive)
            list.positionViewAtEnd()
            var last = null
            tryVerify(function () {
                last = findAll(card, "diagnosticText", []).filter(function (t) {
                    return t.text === "Ошибка 3000"
                })[0]
                return last !== undefined && last.visible
            })
            verify(rowsOf(card).length < 60, "rows made after scrolling: " + rowsOf(card).length)
            // The whole card in sight, as a person scrolls to it.
            findAll(pane, "resultsList", [])[0].positionViewAtEnd()
            wait(150)
            var focused = signalSpy.createObject(root, { target: pane, signalName: "focusLine" })
            var area = findAll(last.parent, "diagnosticMouseArea", [])[0]
            mouseClick(area)
            compare(focused.count, 1)
            compare(focused.signalArguments[0][0], "/docs/many.xml")
            verify(last.parent.current)
        }

        // A diagnostic the program put into Russian shows the parser's own text in its tool tip,
        // and a click on it names the schema file and line of its declaration; one of the
        // program's own has neither, and names the document's schema.
        function test_translatedDiagnostic() {
            var model = fixtures.newResultModel()
            fixtures.addTranslatedReport(model, "t.xml")
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return cardOf(pane, "t.xml") !== null })
            var card = cardOf(pane, "t.xml")
            card.expanded = true
            tryVerify(function () { return rowsOf(card).length === 2 })
            var texts = findAll(card, "diagnosticText", [])
            var areas = findAll(card, "diagnosticMouseArea", [])
            var tips = findAll(card, "diagnosticToolTip", [])
            compare(texts[0].text, "Нет обязательного атрибута «infoCode»")

            // The first move only brings the pointer into the window.
            mouseMove(areas[0], 20, 5)
            mouseMove(areas[0], 30, 10)
            tryVerify(function () { return tips[0].visible })
            compare(tips[0].text,
                    "Исходный текст анализатора XML: missing required attribute 'infoCode'")
            mouseMove(areas[1])
            tryVerify(function () { return !tips[0].visible })
            wait(50)
            verify(!tips[1].visible)

            var focused = signalSpy.createObject(root, { target: pane, signalName: "focusLine" })
            mouseClick(areas[0])
            mouseClick(areas[1])
            compare(focused.count, 2)
            compare(focused.signalArguments[0][2], "/schemas/parts/common.xsd")
            compare(focused.signalArguments[0][3], 12)
            compare(focused.signalArguments[1][2], "/schemas/pm.xsd")
            compare(focused.signalArguments[1][3], 0)
        }

        // A warning of a conforming document is a diagnostic like any other: said to be a
        // warning, and a click on it opens the document.
        function test_warningOfConformingDocument() {
            var model = fixtures.newResultModel()
            fixtures.addConformingWithWarning(model, "ok.xml")
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return cardOf(pane, "ok.xml") !== null })
            var card = cardOf(pane, "ok.xml")
            verify(!findAll(card, "errorBadge", [])[0].visible)
            card.expanded = true
            tryVerify(function () { return rowsOf(card).length === 2 })
            var labels = findAll(card, "diagnosticLine", [])
            var texts = findAll(card, "diagnosticText", [])
            var areas = findAll(card, "diagnosticMouseArea", [])
            compare(labels[0].text, "")
            verify(!areas[0].enabled)
            // The warning is about the whole file: no line is named.
            compare(labels[1].text, "")
            compare(texts[1].text, "Предупреждение: Указание схемы x.xsd не использовано")
            verify(areas[1].enabled)
            var focused = signalSpy.createObject(root, { target: pane, signalName: "focusLine" })
            mouseClick(areas[1])
            compare(focused.count, 1)
            compare(focused.signalArguments[0][0], "/docs/ok.xml")
            verify(areas[1].parent.current)
        }

        // The card says at a glance which checks failed, and lists the findings of each under
        // a heading of its own; no row claims the document conforms.
        function test_findingsOfSeveralChecks() {
            var model = fixtures.newResultModel()
            fixtures.addReportOfThreeChecks(model, "three.xml")
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return cardOf(pane, "three.xml") !== null })
            var card = cardOf(pane, "three.xml")
            var labels = findAll(card, "checkLabel", []).map(function (label) {
                return label.text
            })
            compare(labels, ["Бизнес-правила 2", "Ссылки 1"])
            compare(findAll(card, "errorBadgeText", [])[0].text, "3")
            card.expanded = true
            tryVerify(function () { return rowsOf(card).length === 5 })
            var texts = findAll(card, "diagnosticText", []).map(function (text) {
                return text.text
            })
            compare(texts, ["Бизнес-правила: ошибок 2", "[BR-1] Первое правило",
                            "[BR-2] Второе правило", "Ссылки: ошибок 1",
                            "[ref-dm] Модуль не найден"])
            var lines = findAll(card, "diagnosticLine", [])
            compare(lines[0].text, "")
            compare(lines[1].text, "Строка 3: ")
            var areas = findAll(card, "diagnosticMouseArea", [])
            verify(!areas[0].enabled)
            verify(areas[4].enabled)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "ErrorSortControl"
        when: windowShown

        // Choosing an order closes the list of orders and applies the order, whichever it is
        // and whichever was in force.
        function test_choiceClosesTheList_data() {
            return [
                { tag: "alphabetical", from: "inv_first", entry: "sortEntry_a-z",
                  method: "a-z", signalName: "sortAlphabetically" },
                { tag: "errors first", from: "a-z", entry: "sortEntry_inv_first",
                  method: "inv_first", signalName: "sortInvalidFirst" },
                { tag: "the order in force", from: "a-z", entry: "sortEntry_a-z",
                  method: "a-z", signalName: "" }
            ]
        }

        function test_choiceClosesTheList(data) {
            var control = createTemporaryObject(sortControlComponent, root)
            control.sortMethod = data.from
            var spy = data.signalName.length > 0
                    ? signalSpy.createObject(root, { target: control,
                                                     signalName: data.signalName })
                    : null
            var popup = findAll(control, "sortPopup", [])[0]
            mouseClick(control)
            tryCompare(popup, "opened", true)
            var entry = findChild(popup.contentItem, data.entry)
            verify(entry !== null, data.entry)
            mouseClick(entry)
            tryCompare(popup, "visible", false)
            compare(control.sortMethod, data.method)
            if (spy)
                compare(spy.count, 1)
            // The control takes clicks again once the list is closed.
            verify(control.enabled)
        }
    }

    TestCase {
        name: "DocumentLineView"
        when: windowShown

        function test_gutterWidth_data() {
            return [
                { tag: "99 lines", lines: 99, width: 62 },
                { tag: "100 lines", lines: 100, width: 67 },
                { tag: "1000 lines", lines: 1000, width: 77 }
            ]
        }

        function test_gutterWidth(data) {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(data.lines)))
            compare(view.lineCount, data.lines)
            compare(view.gutterWidth, data.width)
        }

        function test_markedLineIsShown() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(2000)))
            view.markLine(1500)
            tryVerify(function () {
                return findAll(view, "errorLineBand", []).filter(function (band) {
                    return band.visible
                }).length === 1
            })
            var band = findAll(view, "errorLineBand", []).filter(function (b) { return b.visible })[0]
            var y = band.mapToItem(view, 0, 0).y
            verify(y > 0 && y < view.height, "the marked line is in view")
            compare(band.parent.line, 1500)
        }

        function test_scrollBarsOnlyWhenNeeded() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeText("short.xml", "<a/>")))
            verify(!findAll(view, "textVerticalScrollBar", [])[0].visible)
            verify(!findAll(view, "textHorizontalScrollBar", [])[0].visible)
            var text = new Array(200).fill("<a/>").join("\n") + "\n" + new Array(300).join("x")
            verify(view.setFile(fixtures.writeText("long.xml", text)))
            tryVerify(function () { return findAll(view, "textVerticalScrollBar", [])[0].visible })
            verify(findAll(view, "textHorizontalScrollBar", [])[0].visible)
        }

        // A drag selects from the pressed character to the released one; Ctrl+C copies it.
        function test_selectAndCopy() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(10)))
            var x = function (column) { return view.gutterWidth + column * view.charWidth }
            var y = function (row) { return row * view.rowHeight + view.rowHeight / 2 }
            mousePress(view, x(1), y(2))
            mouseMove(view, x(4), y(3))
            mouseRelease(view, x(4), y(3))
            verify(view.hasSelection)
            tryVerify(function () { return view.activeFocus })
            keyClick(Qt.Key_C, Qt.ControlModifier)
            compare(utils.copied, "line/>\n<lin")
            // Backwards from the press gives the same text.
            mousePress(view, x(4), y(3))
            mouseMove(view, x(1), y(2))
            mouseRelease(view, x(1), y(2))
            compare(view.selectedText(), "line/>\n<lin")
        }

        // Characters are chosen where they are drawn, a tab taking four cells.
        function test_selectionOverTabs() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeText("tabs.xml", "<a>\n\t\t<para>текст</para>\n</a>")))
            var x = function (cell) { return view.gutterWidth + cell * view.charWidth + 1 }
            var y = view.rowHeight * 1.5
            mousePress(view, x(9), y)
            mouseMove(view, x(13), y)
            mouseRelease(view, x(13), y)
            compare(view.selectedText(), "para")
            var band = findAll(view, "lineText", []).filter(function (t) {
                return t.parent.line === 2
            })[0]
            // The text is drawn from the gutter's edge, the tabs as four spaces each.
            compare(band.x, view.gutterWidth)
            compare(band.text.indexOf("\t"), -1)
        }

        function numberCell(view, line) {
            return findAll(view, "lineNumberCell", []).filter(function (c) {
                return c.parent.line === line
            })[0]
        }

        // The gutter shows the selected lines and the cursor's line.
        function test_gutterShowsSelectionAndCursor() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(10)))
            var x = view.gutterWidth + 2 * view.charWidth
            var y = function (row) { return row * view.rowHeight + view.rowHeight / 2 }
            mousePress(view, x, y(1))
            mouseMove(view, x, y(3))
            mouseRelease(view, x, y(3))
            for (var line = 2; line <= 4; ++line)
                compare(numberCell(view, line).color, view.selectionColor, "line " + line)
            compare(numberCell(view, 5).color, theme.contentPaneBgColor)
            mouseClick(view, x, y(6))
            compare(numberCell(view, 7).color, view.cursorLineColor)
            compare(numberCell(view, 3).color, theme.contentPaneBgColor)
        }

        // Held below the view, a drag scrolls it and selects on.
        function test_longDragScrollsAndSelects() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(2000)))
            var x = view.gutterWidth + 2 * view.charWidth
            mousePress(view, x, view.rowHeight / 2)
            mouseMove(view, x, view.height - 20)
            mouseMove(view, x, view.height + 40)
            tryVerify(function () { return view.topRow * view.rowHeight > view.height * 3 }, 5000)
            mouseRelease(view, x, view.height + 40)
            var lines = view.selectedText().split("\n").length
            verify(lines > 2 * view.height / view.rowHeight, "selected lines: " + lines)
        }

        // The document already shown keeps its place, its selection and its marked line.
        function test_sameFileIsNotReloaded() {
            var view = createTemporaryObject(documentComponent, root)
            var path = fixtures.writeLines(2000)
            verify(view.setFile(path))
            view.markLine(1500)
            var shownAt = view.topRow
            verify(shownAt > 0)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            verify(view.hasSelection)
            verify(view.setFile(path))
            compare(view.topRow, shownAt)
            compare(view.markedLine, 1500)
            verify(view.hasSelection)
        }

        // A document written on one line of a megabyte opens at once, and only the part of the
        // line in view is drawn, wherever the view is scrolled to.
        function test_oneLineOfAMegabyte() {
            var view = createTemporaryObject(documentComponent, root)
            var element = "<e a='1'>текст</e>"
            var text = new Array(60001).join(element)
            verify(view.setFile(fixtures.writeText("minified.xml", text)))
            compare(view.lineCount, 1)
            var lineText = function () {
                return findAll(view, "lineText", []).filter(function (t) {
                    return t.parent.visible
                })[0]
            }
            verify(lineText().text.indexOf("текст") > 0)
            var bound = (view.cellsInView + 200) * view.charWidth
            verify(lineText().implicitWidth < bound, "drawn: " + lineText().implicitWidth)
            keyClick(Qt.Key_End)
            view.scrollTo(0, text.length)
            var shown = lineText()
            verify(shown.implicitWidth < bound, "drawn: " + shown.implicitWidth)
            verify(shown.text.indexOf("&lt;/e&gt;") >= 0)
            // The end of the line is at the right edge of the text.
            var end = shown.x + shown.implicitWidth
            verify(Math.abs(end - (view.width - view.charWidth)) < view.charWidth * 12,
                   "end at " + end + " of " + view.width)
        }

        // Millions of rows: each row level with its number, next to its neighbours.
        function test_millionsOfLines() {
            var view = createTemporaryObject(documentComponent, root)
            var count = 2000000
            var lines = []
            for (var i = 1; i <= count; ++i)
                lines.push(i)
            verify(view.setFile(fixtures.writeText("tall.xml", lines.join("\n"))))
            // Asked for while the document is still being read: shown once its row is there.
            view.showLine(count - 3)
            tryVerify(function () { return view.lineCount === count }, 20000)
            tryVerify(function () { return view.topRow > count - 100 })
            var rows = findAll(view, "lineText", []).filter(function (t) {
                return t.parent.visible
            }).map(function (t) { return t.parent })
            rows.sort(function (a, b) { return a.y - b.y })
            verify(rows.length > 5)
            compare(rows[rows.length - 1].line, count)
            for (var r = 0; r < rows.length; ++r) {
                var number = findAll(rows[r], "lineNumberText", [])[0].text
                var shown = findAll(rows[r], "lineText", [])[0].text
                compare(String(number), String(rows[r].line))
                compare(shown, String(rows[r].line))
                if (r > 0)
                    compare(rows[r].y - rows[r - 1].y, view.rowHeight)
            }
        }

        // A file that cannot be shown leaves no name of another behind; a line the document
        // does not have shows its start.
        function test_failuresAndLinesBeyondTheEnd() {
            var view = createTemporaryObject(documentComponent, root)
            verify(view.setFile(fixtures.writeLines(2000)))
            view.showLine(1000)
            verify(view.topRow > 0)
            view.showLine(5000)
            compare(view.topRow, 0)
            verify(!view.setFile("/nonexistent/gone.xml"))
            compare(view.filename, "")
        }
    }

    // What both text panes offer alike, whichever way they draw the lines.
    TestCase {
        name: "LineTextView"
        when: windowShown

        function test_panes_data() {
            return [
                { tag: "document", component: documentComponent },
                { tag: "schema", component: lineListComponent }
            ]
        }

        // The number of the line in sight, drawn white on the mark; none when out of sight.
        function numberInSight(view, line) {
            return findAll(view, "lineNumberText", []).filter(function (t) {
                var y = t.mapToItem(view, 0, 0).y
                return t.visible && t.text === String(line) && y >= 0 && y + t.height <= view.height
            })[0]
        }

        // A marked line is brought into sight; marking none takes the view back to the top.
        function test_markLine_data() { return test_panes_data() }
        function test_markLine(data) {
            var view = createTemporaryObject(data.component, root, { height: 300 })
            verify(view.setFile(fixtures.writeLines(2000)))
            view.markLine(1500)
            compare(view.markedLine, 1500)
            tryVerify(function () { return numberInSight(view, 1500) !== undefined })
            compare(numberInSight(view, 1500).color, "#ffffff")
            verify(numberInSight(view, "01") === undefined)
            view.markLine(0)
            compare(view.markedLine, -1)
            tryVerify(function () { return numberInSight(view, "01") !== undefined })
            verify(numberInSight(view, 1500) === undefined)
        }

        // The file already shown keeps its mark when asked for again; another file has none.
        function test_sameFileKeepsItsMark_data() { return test_panes_data() }
        function test_sameFileKeepsItsMark(data) {
            var view = createTemporaryObject(data.component, root)
            var path = fixtures.writeLines(100)
            verify(view.setFile(path))
            view.markLine(50)
            verify(view.setFile(path))
            compare(view.markedLine, 50)
            verify(view.setFile(fixtures.writeLines(101)))
            compare(view.markedLine, -1)
        }

        // A file read again keeps its mark where the new text still has the line.
        function test_reloadKeepsTheMark_data() {
            var rows = []
            test_panes_data().forEach(function (pane) {
                rows.push({ tag: pane.tag + ", line still there", component: pane.component,
                            lines: 30, mark: 20 })
                rows.push({ tag: pane.tag + ", file cut short", component: pane.component,
                            lines: 10, mark: -1 })
            })
            return rows
        }
        function test_reloadKeepsTheMark(data) {
            var view = createTemporaryObject(data.component, root)
            var name = "reloaded-" + data.tag.replace(/[^a-z]/g, "") + ".xml"
            var path = fixtures.writeText(name, new Array(40).fill("<line/>").join("\n"))
            verify(view.setFile(path))
            view.markLine(20)
            fixtures.writeText(name, new Array(data.lines).fill("<line/>").join("\n"))
            verify(view.reload())
            tryCompare(view, "lineCount", data.lines)
            compare(view.markedLine, data.mark)
            compare(view.filename, path)
        }

        // A large file's rows come after it is opened: a line asked for ahead of its row waits
        // for it instead of marking a row that is not there, until the top is asked for. (Its showing once the row comes is not waited for here: the schema pane takes
        // about a minute over the rows of a file this large.)
        function test_lineAskedForBeforeItsRow_data() { return test_panes_data() }
        function test_lineAskedForBeforeItsRow(data) {
            var line = "<xs:element name=\"e\" type=\"xs:string\"/>" + new Array(40).join(" ")
            var text = new Array(60001).join(line + "\n")
            var view = createTemporaryObject(data.component, root, { height: 300 })
            verify(view.setFile(fixtures.writeText("large-" + data.tag + ".xsd", text)))
            verify(view.lineCount < 59000)
            view.markLine(59000)
            compare(view.pendingLine, 59000)
            verify(numberInSight(view, 59000) === undefined)
            view.markLine(0)
            compare(view.pendingLine, 0)
        }

        // A file that cannot be shown leaves no name of another behind.
        function test_fileThatCannotBeShown_data() { return test_panes_data() }
        function test_fileThatCannotBeShown(data) {
            var view = createTemporaryObject(data.component, root)
            verify(view.setFile(fixtures.writeLines(20)))
            view.markLine(5)
            verify(!view.setFile("/nonexistent/gone.xml"))
            compare(view.filename, "")
            compare(view.markedLine, -1)
        }
    }

    TestCase {
        name: "FileLineListView"
        when: windowShown

        function test_numberColumn_data() {
            return [
                { tag: "999 lines", lines: 999, width: 30 },
                { tag: "1000 lines", lines: 1000, width: 81 }
            ]
        }

        function test_numberColumn(data) {
            var view = createTemporaryObject(lineListComponent, root)
            verify(view.setFile(fixtures.writeLines(data.lines)))
            tryVerify(function () { return findAll(view, "lineNumberCell", []).length > 0 })
            compare(findAll(view, "lineNumberCell", [])[0].width, data.width)
        }

        // The line asked for is marked and brought into sight; the top unmarks it.
        function test_markedLineInSight() {
            var view = createTemporaryObject(lineListComponent, root, { height: 300 })
            verify(view.setFile(fixtures.writeLines(500)))
            var list = findAll(view, "fileLineList", [])[0]
            view.markLine(400)
            compare(view.markedLine, 400)
            tryVerify(function () {
                var row = list.itemAtIndex(399)
                return row !== null && row.y >= list.contentY
                        && row.y + row.height <= list.contentY + list.height
            })
            var marked = findAll(view, "lineNumberText", []).filter(function (t) {
                return t.text === "400"
            })
            compare(marked.length, 1)
            compare(marked[0].color, "#ffffff")
            // The mark's icon and the number side by side.
            compare(findAll(view, "lineNumberCell", [])[0].width, 71)
            view.markLine(0)
            compare(view.markedLine, -1)
            tryCompare(list, "contentY", list.originY)
            compare(findAll(view, "lineNumberCell", [])[0].width, 30)
        }

        function test_leadingZero() {
            var view = createTemporaryObject(lineListComponent, root)
            verify(view.setFile(fixtures.writeLines(12)))
            tryVerify(function () { return findAll(view, "lineNumberText", []).length >= 10 })
            var numbers = findAll(view, "lineNumberText", []).map(function (t) { return t.text })
            verify(numbers.indexOf("09") >= 0)
            verify(numbers.indexOf("10") >= 0)
            verify(numbers.indexOf("9") < 0)
        }
    }

    TestCase {
        name: "SelectionPanes"
        when: windowShown

        function test_titleBarMinimumWidth() {
            var bar = createTemporaryObject(titleBarComponent, root)
            var title = findAll(bar, "paneTitle", [])[0]
            compare(bar.minimumWidth, title.contentWidth + 57)
        }

        // A new list shows no row chosen, whichever was clicked in the list before.
        function test_newListChoosesNoRow() {
            var pane = createTemporaryObject(fileListComponent, root)
            var fill = function (names) {
                pane.model.clear()
                for (var i = 0; i < names.length; ++i)
                    pane.model.append({ "display": names[i], "path": "/docs/" + names[i] })
            }
            var chosen = function () {
                return findAll(pane, "fileName", []).filter(function (name) {
                    return name.parent.selected
                }).map(function (name) { return name.text })
            }
            fill(["a.xml", "b.xml"])
            tryVerify(function () { return findAll(pane, "fileName", []).length === 2 })
            compare(chosen(), [])
            mouseClick(findAll(pane, "fileName", [])[1])
            compare(chosen(), ["b.xml"])
            fill(["c.xml", "d.xml"])
            tryVerify(function () { return findAll(pane, "fileName", [])[0].text !== "a.xml" })
            compare(chosen(), [])
        }

        // A name that fits is shown whole, whatever room is kept for long ones.
        function test_titleThatFitsIsWhole() {
            var bar = createTemporaryObject(titleBarComponent, root, {
                title: "04_element_out_of_order.xml", titleMinimumWidth: 120, width: 700 })
            var title = findAll(bar, "paneTitle", [])[0]
            wait(50)
            verify(!title.truncated, "width " + title.width + " of " + title.implicitWidth)
        }

        // A file's long name is shortened in the middle and does not widen the pane.
        function test_longTitleIsElided() {
            var name = new Array(12).join("Модуль_данных_") + ".xml"
            var bar = createTemporaryObject(titleBarComponent, root, {
                title: name, titleMinimumWidth: 120, width: 400 })
            var title = findAll(bar, "paneTitle", [])[0]
            compare(bar.minimumWidth, 120 + 57)
            tryVerify(function () { return title.truncated })
            verify(title.width <= 400 - 57)
            compare(findAll(bar, "paneTitleToolTip", [])[0].text, name)
        }

        function test_addressType_data() {
            return [
                { tag: "web", text: "https://example.invalid/x.xsd", web: true },
                { tag: "folder", text: "/home/user/схемы", web: false }
            ]
        }

        function test_addressType(data) {
            var address = createTemporaryObject(addressComponent, root, { text: data.text })
            compare(address.type, data.web ? AddressIndicator.Web : AddressIndicator.Filesystem)
            compare(findAll(address, "addressIcon", [])[0].source.toString().indexOf(
                        data.web ? "globe.svg" : "folder-dark.svg") >= 0, true)
        }

        function test_assignedTypeStays() {
            var address = createTemporaryObject(addressComponent, root)
            address.type = AddressIndicator.Web
            address.text = "/a/folder"
            compare(address.type, AddressIndicator.Web)
        }

        function test_clickCopiesTheWholeAddress() {
            var fullPath = "/" + new Array(80).join("очень/длинный/путь/")
            var address = createTemporaryObject(addressComponent, root, { text: fullPath })
            mouseClick(findAll(address, "addressMouseArea", [])[0])
            compare(utils.copied, fullPath)
        }
    }

    // File names and paths are data: markup in them is shown as the characters it is made of.
    TestCase {
        name: "MarkupInNames"
        when: windowShown

        function init_data() {
            return [
                { tag: "heading", name: "<h1>Заголовок.xml" },
                { tag: "wide image", name: "<img src=x width=\"3000\">.xml" },
                { tag: "entity and size", name: "<big><big>крупно &amp; ещё.xml" }
            ]
        }

        // One line of plain text as wide as the raw string: rich text would draw a heading, a
        // 3000-pixel blank or a shorter word instead.
        function verifyLiteral(item, name) {
            compare(item.text, name)
            plainMetrics.font = item.font
            plainMetrics.text = name
            fuzzyCompare(item.implicitWidth, plainMetrics.advanceWidth, 2)
            verify(item.implicitHeight < 1.5 * plainMetrics.height,
                   "height " + item.implicitHeight + " of a line " + plainMetrics.height)
        }

        function test_fileList(data) {
            var pane = createTemporaryObject(fileListComponent, root)
            pane.model.append({ "display": data.name, "path": "/docs/" + data.name })
            tryVerify(function () { return findAll(pane, "fileName", []).length === 1 })
            verifyLiteral(findAll(pane, "fileName", [])[0], data.name)
        }

        function test_resultCard(data) {
            var model = fixtures.newResultModel()
            fixtures.addReport(model, data.name, 1, false)
            var pane = createTemporaryObject(resultsComponent, root, { model: model })
            tryVerify(function () { return findAll(pane, "cardFileName", []).length === 1 })
            verifyLiteral(findAll(pane, "cardFileName", [])[0], data.name)
        }

        function test_documentTitle(data) {
            var bar = createTemporaryObject(titleBarComponent, root, { title: data.name })
            verifyLiteral(findAll(bar, "paneTitle", [])[0], data.name)
        }

        function test_address(data) {
            var path = "/home/user/" + data.name
            var address = createTemporaryObject(addressComponent, root, { text: path })
            verifyLiteral(findAll(address, "addressText", [])[0], path)
        }
    }
}
