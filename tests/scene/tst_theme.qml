import QtQuick 2.15
import QtTest 1.15
import "../../scene"

TestCase {
    name: "Theme"

    Fonts {
        id: fonts
    }
    Theme {
        id: theme
    }

    function test_errorViewTextIsAddressRowText() {
        var a = fonts.addressRowText
        var e = fonts.errorViewText
        compare(e.family, a.family)
        compare(e.pixelSize, a.pixelSize)
        compare(e.weight, a.weight)
        compare(e, a)
    }

    function test_fonts_data() {
        return [
            { tag: "windowTitle", font: fonts.windowTitle, family: "Roboto",
              weight: Font.Medium, size: 16 },
            { tag: "buttonText", font: fonts.buttonText, family: "Roboto",
              weight: Font.DemiBold, size: 14 },
            { tag: "subtitleXL", font: fonts.subtitleXL, family: "Roboto",
              weight: Font.Medium, size: 20 },
            { tag: "fileList", font: fonts.fileList, family: "Roboto", weight: 40, size: 16 },
            { tag: "addressRowText", font: fonts.addressRowText, family: "Roboto", weight: 40,
              size: 14 },
            { tag: "toolTip", font: fonts.toolTip, family: "Roboto", weight: Font.Normal,
              size: 12 },
            { tag: "xmlText", font: fonts.xmlText, family: "Roboto Mono",
              weight: Font.Normal, size: 16 }
        ]
    }

    function test_fonts(data) {
        compare(data.font.family, data.family)
        compare(data.font.weight, data.weight)
        compare(data.font.pixelSize, data.size)
    }

    function test_resizeAreaFollowsBorder() {
        compare(theme.windowBorderResizeAreaWidth, 2 * theme.windowBorderWidth)
    }
}
