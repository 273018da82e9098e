.pragma library

// A rich-text item collapses runs of spaces and drops those at the start of a line, which would
// flatten the indentation of XML: those spaces become non-breaking ones. Single spaces between
// words stay, so that long lines still wrap at word boundaries.
function withVisibleSpaces(html) {
    var atLineStart = true
    return html.replace(/(^|>)([^<]*)/g, function (match, tagEnd, text) {
        var shown = text.replace(/ {2,}/g, function (run) {
            return new Array(run.length + 1).join("&nbsp;")
        })
        if (atLineStart && shown.length > 0) {
            shown = shown.replace(/^ /, "&nbsp;")
            atLineStart = false
        }
        return tagEnd + shown
    })
}
