#pragma once

#include "app/BackendSetup.h"

#include <QApplication>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Where the items of the program's window lie: the program's own scene, loaded in this process
// with the program's fonts and back end. The window has a fixed size, so the program lays its
// window out alike, and a point found here is the same point of the program's window.
class WindowLayout
{
public:
    WindowLayout()
    {
        // Laid out, not shown: drawn without the graphics hardware a test machine may lack.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        loadBundledFonts();
        QApplication::setFont(QFont(QStringLiteral("Roboto")));
        QQmlContext* context = m_engine.rootContext();
        context->setContextProperty(QStringLiteral("appArguments"), QStringList());
        context->setContextProperty(QStringLiteral("appName"), QStringLiteral("Zorvane 1.0"));
        context->setContextProperty(QStringLiteral("appReleaseDate"), QString());
        context->setContextProperty(QStringLiteral("appVersion"), QString());
        setupBackend(*qApp, m_engine);
        m_engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
        if (!m_engine.rootObjects().isEmpty())
            m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().constFirst());
    }

    bool isValid() const { return m_window && QTest::qWaitForWindowExposed(m_window); }

    // The item of that name, visible and laid out; null when there is none.
    QQuickItem* item(const QString& objectName) const
    {
        QQuickItem* found = m_window->findChild<QQuickItem*>(objectName);
        if (!found)
            found = find(m_window->contentItem(), objectName);
        return found && found->isVisible() && found->width() > 0 ? found : nullptr;
    }

    // The middle of the item, in the window's coordinates. Rows and columns place their items
    // only when the window polishes them before its next frame: an item just shown is read
    // once a frame has been drawn.
    QPoint centre(QQuickItem* target) const
    {
        QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
        m_window->update();
        drawn.wait(5000);
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // Clicks the item here, as the test clicks it in the program, so that what it brings up can
    // be found next.
    void click(QQuickItem* target)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre(target));
    }

private:
    // Items made by a repeater or a layout have no object parent: they are found in the tree.
    static QQuickItem* find(QQuickItem* root, const QString& objectName)
    {
        const QList<QQuickItem*> children = root->childItems();
        for (QQuickItem* child : children) {
            if (child->objectName() == objectName)
                return child;
            if (QQuickItem* found = find(child, objectName))
                return found;
        }
        return nullptr;
    }

    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};
