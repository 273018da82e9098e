#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <libxml/tree.h>

#include <memory>
#include <vector>

// A document read with libxml2 for evaluating XPath on it. Outside input: it is read offline
// (nothing fetched from the network, no external DTD or entity loaded, entities not
// substituted), within libxml2's own limits on depth and entity expansion, and refused beyond a
// size no real module reaches before its bytes are read into memory.
class LibxmlDocument
{
public:
    ~LibxmlDocument();
    LibxmlDocument(const LibxmlDocument&) = delete;
    LibxmlDocument& operator=(const LibxmlDocument&) = delete;

    // The document, or null with *error saying why, in a sentence that names no file.
    static std::unique_ptr<LibxmlDocument> read(const QString& path, qint64 maxBytes,
                                                QString* error);

    xmlDocPtr doc() const { return m_doc; }
    xmlNodePtr root() const { return xmlDocGetRootElement(m_doc); }
    // The bytes the document was read from.
    const QByteArray& source() const { return m_source; }

    // The first child element of that local name, or null.
    static xmlNodePtr child(xmlNodePtr parent, const char* name);
    // The next sibling element of the same local name, or null.
    static xmlNodePtr nextNamed(xmlNodePtr node);
    static bool isNamed(xmlNodePtr node, const char* name);
    // An attribute without a namespace; empty when absent.
    static QString attribute(xmlNodePtr element, const char* name);
    // The text of the node and all its descendants, as XPath's string value.
    static QString text(xmlNodePtr node);
    // The line the node starts on; an attribute is on its element's line.
    static uint64_t line(xmlNodePtr node);
    // The column just after the start tag of the element, counted as the schema check counts
    // columns; 0 when it cannot be told (a start tag over several lines, a UTF-16 document).
    uint64_t column(xmlNodePtr element) const;
    // The line of each declaration of the internal subset that starts with keyword
    // ("<!ENTITY", "<!NOTATION"), by the name it declares, from the document's bytes: libxml2
    // keeps no lines of declarations. Names are looked for as UTF-8, which finds those of every
    // encoding that keeps ASCII as it is.
    QHash<QString, uint64_t> declarationLines(const QByteArray& keyword) const;

private:
    LibxmlDocument(xmlDocPtr doc, QByteArray source)
        : m_doc(doc)
        , m_source(std::move(source))
    {}

    // The bytes of a line without its end; empty past the last line.
    QByteArray lineBytes(uint64_t line) const;
    // Where each line of the source starts, found when first asked for.
    const std::vector<int>& lineStarts() const;

    xmlDocPtr m_doc;
    // The bytes read, for telling columns, and where each line starts in them, found when a
    // column is first asked for.
    const QByteArray m_source;
    mutable std::vector<int> m_lineStarts;
};
