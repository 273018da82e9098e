#pragma once

#include <QQmlEngine>
#include <QQuickTextDocument>

#include <memory>

class QQuickItem;

// A real text view of the scene, without a window: the document wrapper that the document
// pane hands to the back end, backed by a laid-out text document.
class TextEditFixture
{
public:
    TextEditFixture();
    ~TextEditFixture();

    QQuickTextDocument* document() const;
    QQuickItem* item() const { return m_item.get(); }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_item;
};
