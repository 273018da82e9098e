// Loads a large document into the document view of the validation controller, with syntax
// colouring, in a real scene window, and prints how long it took until the text was shown and
// the longest stretch for which the main thread could not handle events.
#include "app/XmlComponent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QString writeDocument(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"descript.xsd\">\n";
    for (int i = 2; i < lines - 1; ++i) {
        if (i % 50 == 0)
            out << "  <!-- раздел " << i << " -->\n";
        else
            out << "  <para id=\"p" << i << "\" lang='ru'>Текст абзаца " << i
                << " &amp; ещё немного текста</para>\n";
    }
    out << "</dmodule>\n";
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a GPU the scene is drawn by the software renderer.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    // "plain" puts the same text into the view directly, without the controller and its
    // colouring, to tell the view's own share of the cost.
    const bool plain = argc > 2 && QByteArray(argv[2]) == "plain";
    // "hidden" leaves the window unshown: without a GPU the software renderer's own cost grows
    // faster than the line count and would hide the cost of loading and colouring.
    const bool hidden = argc > 3 && QByteArray(argv[3]) == "hidden";

    QTemporaryDir dir;
    const QString path = writeDocument(dir.filePath(QStringLiteral("large.xml")), lines);
    if (path.isEmpty()) {
        out << "cannot write the document\n";
        return 1;
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                      "Window { width: 900; height: 700; visible: true\n"
                      "  property alias edit: edit\n"
                      "  Flickable { anchors.fill: parent; contentHeight: edit.height\n"
                      "    TextEdit { id: edit; textFormat: TextEdit.PlainText;"
                      " wrapMode: TextEdit.NoWrap; readOnly: true; font.family: \"Roboto Mono\" }"
                      " } }",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        out << component.errorString() << "\n";
        return 1;
    }
    window->setVisible(!hidden);
    auto* edit = window->property("edit").value<QQuickItem*>();
    auto* document = edit->property("textDocument").value<QQuickTextDocument*>();
    XmlComponent controller;
    if (!plain)
        controller.setMainTextEdit(document);

    // A main thread that handles events ticks this timer every millisecond; the longest gap
    // between ticks is the longest time the window could not respond.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestBlock = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestBlock = std::max(longestBlock, now - lastTick);
        lastTick = now;
    });

    qint64 shownAt = -1;
    qint64 loadReturnedAt = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] {
        if (shownAt < 0 && loadReturnedAt > 0)
            shownAt = clock.nsecsElapsed();
    });

    QTimer::singleShot(300, [&] {
        clock.start();
        ticker.start();
        if (plain) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            document->textDocument()->setPlainText(QString::fromUtf8(file.readAll()));
        } else {
            controller.setXml(path);
        }
        loadReturnedAt = clock.nsecsElapsed();
        window->update();
        // Ticks stop being counted once the text is shown and the loop has settled.
        QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    });
    app.exec();
    const qint64 blockDuringLoad = std::max(longestBlock, loadReturnedAt);

    out << (plain ? "plain text view, no colouring\n" : "document view with colouring\n")
        << "lines: " << lines << "\n"
        << "blocks in the view: " << edit->property("lineCount").toInt() << "\n"
        << "loading returned after (ms): " << loadReturnedAt / 1e6 << "\n"
        << "text shown after (ms): " << (shownAt < 0 ? -1 : shownAt / 1e6) << "\n"
        << "longest main-thread block (ms): " << blockDuringLoad / 1e6 << "\n";
    return 0;
}
