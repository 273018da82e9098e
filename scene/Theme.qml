import QtQuick 2.15

// The colours and sizes of the scene, read by name (`theme`) by every document in the window.
QtObject {
    readonly property color buttonFilledColor: "#2979ff"
    readonly property color buttonOutlinedColor: "#fff"
    readonly property color toolTipColorSuccess: "#43a047"
    readonly property color toolTipColorInfo: "#323232"
    readonly property color paneTitleBarTextColor: "#666"
    readonly property color dividerBoldColor: "#dcdcdc"
    readonly property color dividerLightColor: "#e6e6e6"
    readonly property color contentPaneBgColor: "#f5f5f5"
    readonly property color dialogButtonPrimaryBaseColor: "#fff"
    readonly property color dialogButtonPrimaryHoverColor: "#f5f5f5"
    readonly property color dialogButtonPrimaryPressedColor: "#e0e0e0"
    readonly property color dialogButtonSecondaryBaseColor: "#e0e0e0"
    readonly property color dialogButtonSecondaryHoverColor: "#eee"
    readonly property color dialogButtonSecondaryPressedColor: "#e0e0e0"
    readonly property color progressBarBgColor: "#b4d9b5"
    readonly property color progressBarFillColor: "#43a047"

    readonly property int windowTitleBarHeight: 34
    readonly property int windowBorderWidth: 2
    readonly property int windowBorderResizeAreaWidth: windowBorderWidth * 2
    readonly property int mainTitleBarHeight: 54
    readonly property int paneTitleBarHeight: 52
    readonly property int defaultButtonRadius: 5
    readonly property int progressBarHeight: 10
    readonly property int progressBarRadius: 5
    readonly property int dialogButtonHeight: 36
    readonly property int snackbarHeight: 52
}
