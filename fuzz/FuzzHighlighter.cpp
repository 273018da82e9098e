// The XML highlighter over any text, with its export as HTML line by line.
#include "viewer/XmlSyntaxHighlighter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_highlighter";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);

    QTextDocument document;
    document.setPlainText(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    XmlSyntaxHighlighter highlighter(&document);
    highlighter.setStartsInComment(size > 0 && data[0] % 2 == 1);
    highlighter.rehighlight();
    highlighter.toHtml();
    highlighter.endsInComment();
    return 0;
}
