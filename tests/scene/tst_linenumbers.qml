import QtQuick 2.15
import QtTest 1.15
import Zorvane.TextComponents 1.0

// The gutter as the window shows it: the numbers in a grab of the window end at its right edge.
Item {
    id: root
    width: 200
    height: 300

    Rectangle {
        anchors.fill: gutter
        color: "white"
    }
    LineNumbers {
        id: gutter
        width: 87
        height: 12 * 20
        lineHeight: 20
    }

    TestCase {
        name: "LineNumbers"
        when: windowShown

        // The last column of the row band with a dark pixel of a number, or -1.
        function rightmostInk(image, top) {
            for (var x = image.width - 1; x >= 0; --x) {
                for (var y = top; y < top + gutter.lineHeight; ++y) {
                    if (image.red(x, y) < 128)
                        return x
                }
            }
            return -1
        }

        function test_numbersEndAtTheRightEdge_data() {
            return [
                { tag: "1 line", lineCount: 1, first: 1 },
                { tag: "99 lines", lineCount: 99, first: 89 },
                { tag: "100 lines", lineCount: 100, first: 90 },
                { tag: "10,000 lines", lineCount: 10000, first: 9990 }
            ]
        }

        function test_numbersEndAtTheRightEdge(data) {
            // The offscreen platform gives no grab of the window with the software renderer;
            // tst_scene_grabbed runs this on an X server.
            if (Qt.platform.pluginName === "offscreen")
                skip("no window grab on the offscreen platform")
            gutter.lineCount = data.lineCount
            gutter.scrollY = gutter.lineHeight * (data.first - 1)
            gutter.update()
            waitForRendering(gutter)
            var image = grabImage(gutter)
            compare(image.width, gutter.width)

            // Each number ends inside the gutter's two-pixel margin, less its last digit's own
            // side bearing; numbers ending in the same digit end in the same column.
            var edgeOfDigit = {}
            for (var number = data.first; number <= data.lineCount; ++number) {
                var edge = rightmostInk(image, (number - data.first) * gutter.lineHeight)
                verify(edge < gutter.width - 2 && edge >= gutter.width - 7,
                       number + " ends at " + edge)
                var digit = number % 10
                if (edgeOfDigit[digit] === undefined)
                    edgeOfDigit[digit] = edge
                verify(Math.abs(edge - edgeOfDigit[digit]) <= 1,
                       number + " ends at " + edge + ", not at " + edgeOfDigit[digit])
            }
        }
    }
}
