import QtQuick 2.15

// The fonts of the scene, read by name (`fonts`) by every document inside the window.
QtObject {
    id: fontsRoot

    readonly property string family: "Roboto"
    readonly property font windowTitle: Qt.font({ family: family, weight: Font.Medium,
                                                  pixelSize: 16 })
    readonly property font buttonText: Qt.font({ family: family, weight: Font.DemiBold,
                                                 pixelSize: 14 })
    readonly property font header: Qt.font({ family: family, weight: Font.Medium, pixelSize: 20 })
    readonly property font subtitleXL: Qt.font({ family: family, weight: Font.Medium,
                                                 pixelSize: 20 })
    readonly property font paneTitle: Qt.font({ family: family, weight: Font.Medium,
                                                pixelSize: 18 })
    readonly property font fileList: Qt.font({ family: family, weight: 40, pixelSize: 16 })
    readonly property font dialogPopup: Qt.font({ family: family, weight: Font.Medium,
                                                  pixelSize: 16 })
    readonly property font addressRowText: Qt.font({ family: family, weight: 40, pixelSize: 14 })
    // Diagnostics are shown exactly like addresses; one font under two names keeps them alike.
    readonly property alias errorViewText: fontsRoot.addressRowText
    readonly property font toolTip: Qt.font({ family: family, weight: Font.Normal, pixelSize: 12 })
    readonly property font xmlText: Qt.font({ family: "Roboto Mono", weight: Font.Normal,
                                              pixelSize: 16 })
}
