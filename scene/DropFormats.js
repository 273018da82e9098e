.pragma library

// What the drop areas accept: file managers and portals offer files under these formats.
var accepted = ["application/x-qt-windows-mime", "application/x-gtk-local-dnd",
                "application/vnd.portal.filetransfer", "application/vnd.portal.files",
                "text/uri-list"]

// The dropped URLs as text, in the order of the drop.
function urlStrings(urls) {
    var list = []
    for (var i = 0; i < urls.length; ++i)
        list.push(String(urls[i]))
    return list
}
