/*
 * Builds a read-only, non-wrapping plain-text QML TextEdit of fixed size on a private engine, with
 * no window, and hands out its QQuickTextDocument; if the item cannot be created, the whole run
 * stops.
 */
#include "TextEditFixture.h"

#include <QQmlComponent>
#include <QQuickItem>

TextEditFixture::TextEditFixture()
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick 2.15\n"
                      "TextEdit { textFormat: TextEdit.PlainText; wrapMode: TextEdit.NoWrap;"
                      " readOnly: true; width: 400; height: 300 }",
                      QUrl());
    // m_item takes ownership of the created item. The cast gives null if creation failed or the
    // root is not a QQuickItem, and then the run stops with the component's errors.
    m_item.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!m_item)
        qFatal("%s", qPrintable(component.errorString()));
}

// The destructor is defaulted here, where QQuickItem is a complete type, so unique_ptr can delete
// it. m_item is declared after m_engine, so the item is destroyed before the engine.
TextEditFixture::~TextEditFixture() = default;

QQuickTextDocument* TextEditFixture::document() const
{
    return m_item->property("textDocument").value<QQuickTextDocument*>();
}
