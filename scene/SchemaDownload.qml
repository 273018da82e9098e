import QtQuick 2.15

// The download of the official schema set: its progress while it runs, which the user may
// cancel, and a network failure said with the offer to try again. A download that cannot
// start leaves the bundled set in use.
Item {
    id: download

    // The download's dialogs, the topmost first.
    readonly property var popups: [errorPopup, progressPopup]

    // The downloaded set is in use.
    signal completed

    function start() {
        if (!xsdDirFileChooserModel.downloadSchemas())
            xsdDirFileChooserModel.cdToDefaultSchemaLocation()
    }

    Connections {
        target: xsdDirFileChooserModel

        function onDownloadStarted() {
            runConnections.enabled = true
            progressPopup.open()
        }
        function onNetworkError(msg) {
            errorPopup.text = msg
            errorPopup.open()
        }
    }
    // Hears only the download this flow started and did not cancel.
    Connections {
        id: runConnections
        target: xsdDirFileChooserModel
        enabled: false

        function onDownloadComplete(success) {
            runConnections.enabled = false
            progressPopup.close()
            if (success)
                download.completed()
        }
    }

    ProgressPopup {
        id: progressPopup
        objectName: "networkDownloadProgressPopup"
        text: "Идёт соединение с сайтом"
        value: xsdDirFileChooserModel.networkDownloadProgress
        onCancel: {
            runConnections.enabled = false
            xsdDirFileChooserModel.cancelDownload()
            close()
        }
    }

    DialogPopup {
        id: errorPopup
        objectName: "networkErrorPopup"

        type: DialogPopup.NetworkError
        text: ""

        PopupActionButton {
            objectName: "networkRetryButton"
            text: "Повторить"
            primary: false
            onClicked: {
                errorPopup.close()
                download.start()
            }
        }
    }
}
