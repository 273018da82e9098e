import QtQuick 2.15
import QtTest 1.15
import "../../scene"

// The fonts the scene names are ones the program carries: a family it does not carry would be
// replaced by whatever the system has, and documents would lose their fixed-width text.
TestCase {
    name: "Theme"

    Fonts {
        id: fonts
    }

    TextMetrics {
        id: metrics
    }

    Text {
        id: sample
        text: "Проверка"
    }

    // Every font property of the style object, by name.
    function namedFonts() {
        var found = []
        for (var key in fonts) {
            var value = fonts[key]
            if (value !== null && typeof value === "object" && value.pixelSize !== undefined)
                found.push({ name: key, font: value })
        }
        return found
    }

    // The family a text is drawn in is the one asked for, not a stand-in.
    function test_everyFamilyIsCarried() {
        var named = namedFonts()
        verify(named.length > 0, "no font found on the style object")
        for (var i = 0; i < named.length; ++i) {
            sample.font = named[i].font
            // Where two makers offer a family, the name carries the maker's: "Roboto Mono [GOOG]".
            compare(sample.fontInfo.family.replace(/ \[[^\]]*\]$/, ""), named[i].font.family,
                    named[i].name)
            compare(sample.fontInfo.pixelSize, named[i].font.pixelSize, named[i].name)
        }
    }

    // Columns of a document line up only when every letter is as wide as any other.
    function test_documentTextHasFixedWidth() {
        metrics.font = fonts.xmlText
        metrics.text = "iiiiiiii"
        var narrow = metrics.advanceWidth
        metrics.text = "WWWWWWWW"
        verify(narrow > 0)
        compare(metrics.advanceWidth, narrow)
    }
}
