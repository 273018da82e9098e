#include "LibxmlDocument.h"

#include "LibxmlErrorCapture.h"
#include "validation/DocumentLimits.h"
#include "validation/LineEnds.h"
#include "validation/RegularFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QVector>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cstring>

namespace {

// The levels of elements from root down, walked without recursion.
std::size_t depthOf(xmlNodePtr root)
{
    std::size_t deepest = 0;
    std::size_t depth = 1;
    xmlNodePtr node = root;
    while (node) {
        deepest = std::max(deepest, depth);
        xmlNodePtr next = node->children;
        while (next && next->type != XML_ELEMENT_NODE)
            next = next->next;
        if (next) {
            node = next;
            ++depth;
            continue;
        }
        // Up until a parent has a later element sibling.
        while (node && node != root) {
            next = node->next;
            while (next && next->type != XML_ELEMENT_NODE)
                next = next->next;
            if (next)
                break;
            node = node->parent;
            --depth;
        }
        if (!node || node == root)
            break;
        node = next;
    }
    return deepest;
}

// Whether the XML declaration says version 1.1; a declaration in UTF-16 is not looked at.
bool declaresXml11(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^(\\x{FEFF})?<\\?xml\\s+version\\s*=\\s*[\"']1\\.1[\"']"));
    return declaration.match(QString::fromUtf8(bytes.left(64))).hasMatch();
}

// The bytes of a document read in, given to the parser as it asks for them.
struct Pieces
{
    const QByteArray* bytes;
    qsizetype offset;

    static int read(void* context, char* buffer, int length)
    {
        auto* pieces = static_cast<Pieces*>(context);
        const qsizetype count = qMin<qsizetype>(length, pieces->bytes->size() - pieces->offset);
        memcpy(buffer, pieces->bytes->constData() + pieces->offset, size_t(count));
        pieces->offset += count;
        return int(count);
    }
};

} // namespace

LibxmlDocument::~LibxmlDocument()
{
    xmlFreeDoc(m_doc);
}

std::unique_ptr<LibxmlDocument> LibxmlDocument::read(const QString& path, qint64 maxBytes,
                                                     QString* error)
{
    QFile file;
    if (!RegularFile::open(file, path)) {
        *error = QStringLiteral("файл не удалось открыть: %1").arg(file.errorString());
        return nullptr;
    }
    if (file.size() > maxBytes) {
        *error = QStringLiteral("файл больше %1 МБ").arg(maxBytes >> 20);
        return nullptr;
    }
    // As long as the file says it is, and on up to the limit should it grow meanwhile.
    QByteArray bytes = file.read(file.size());
    while (!file.atEnd() && bytes.size() <= maxBytes) {
        const QByteArray more =
            file.read(qMin<qint64>(qint64(1) << 20, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > maxBytes) {
        *error = QStringLiteral("файл больше %1 МБ").arg(maxBytes >> 20);
        return nullptr;
    }

    LibxmlErrorCapture capture;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        *error = QStringLiteral("недостаточно памяти");
        return nullptr;
    }
    // No XML_PARSE_NOENT, DTDLOAD, XINCLUDE or HUGE: what the document refers to stays
    // unread, and libxml2's limits on depth and on entity amplification hold.
    // COMPACT keeps short texts inside their nodes: the document is only read afterwards.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                        XML_PARSE_BIG_LINES | XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
    const QByteArray url = QFile::encodeName(path);
    // Handed over a piece at a time: given the whole at once, libxml2 copies it into a buffer
    // of its own, a second copy of a document that may run to tens of megabytes.
    Pieces pieces{&bytes, 0};
    xmlDocPtr doc =
        xmlCtxtReadIO(context, &Pieces::read, nullptr, &pieces, url.constData(), nullptr, options);
    if (!doc || !context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context);
        // libxml2 stops one level past the limit, with a hint at an option that is not for
        // outside input: the schema check's words instead.
        if (last && last->code == XML_ERR_INTERNAL_ERROR && last->message &&
            qstrncmp(last->message, "Excessive depth", 15) == 0) {
            *error = DocumentLimits::depthExceeded();
            error->replace(0, 1, error->at(0).toLower());
            xmlFreeDoc(doc);
            xmlFreeParserCtxt(context);
            return nullptr;
        }
        QString why = LibxmlErrorCapture::textOf(last);
        if (why.isEmpty())
            why = capture.lastMessage();
        // libxml2 reads XML 1.1 as 1.0: what only 1.1 allows is an error to it, which the user,
        // whose schema check took the file, must not take for a fault of the file.
        if (declaresXml11(bytes))
            why = QStringLiteral("файл в XML 1.1, а бизнес-правила и ссылки читаются по правилам "
                                 "XML 1.0, где в нём есть ошибка: %1")
                      .arg(why);
        *error = last && last->line > 0
                     ? QStringLiteral("ошибка разбора в строке %1: %2").arg(last->line).arg(why)
                     : QStringLiteral("ошибка разбора: %1").arg(why);
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(context);
        return nullptr;
    }
    xmlFreeParserCtxt(context);
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        *error = QStringLiteral("в файле нет корневого элемента");
        return nullptr;
    }
    if (depthOf(xmlDocGetRootElement(doc)) > DocumentLimits::maxDepth) {
        xmlFreeDoc(doc);
        *error = DocumentLimits::depthExceeded();
        error->replace(0, 1, error->at(0).toLower());
        return nullptr;
    }
    return std::unique_ptr<LibxmlDocument>(new LibxmlDocument(doc, std::move(bytes)));
}

bool LibxmlDocument::isNamed(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

xmlNodePtr LibxmlDocument::child(xmlNodePtr parent, const char* name)
{
    for (xmlNodePtr node = parent ? parent->children : nullptr; node; node = node->next) {
        if (isNamed(node, name))
            return node;
    }
    return nullptr;
}

xmlNodePtr LibxmlDocument::nextNamed(xmlNodePtr node)
{
    for (xmlNodePtr next = node->next; next; next = next->next) {
        if (next->type == XML_ELEMENT_NODE && xmlStrEqual(next->name, node->name))
            return next;
    }
    return nullptr;
}

QString LibxmlDocument::attribute(xmlNodePtr element, const char* name)
{
    xmlChar* value = xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return QString();
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

QString LibxmlDocument::text(xmlNodePtr node)
{
    xmlChar* value = xmlXPathCastNodeToString(node);
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

uint64_t LibxmlDocument::line(xmlNodePtr node)
{
    if (!node)
        return 0;
    // XPath hands out a namespace node as a copy whose next field is its element.
    if (node->type == XML_NAMESPACE_DECL)
        node = reinterpret_cast<xmlNodePtr>(reinterpret_cast<xmlNsPtr>(node)->next);
    else if (node->type == XML_ATTRIBUTE_NODE)
        node = node->parent;
    if (node && node->type == XML_DOCUMENT_NODE)
        node = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node));
    const long line = node ? xmlGetLineNo(node) : -1;
    return line > 0 ? uint64_t(line) : 0;
}

namespace {

// The node after this one in document order, or null at the end.
xmlNodePtr nextInDocument(xmlNodePtr node)
{
    if (node->type == XML_ELEMENT_NODE && node->children)
        return node->children;
    while (node && !node->next)
        node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
    return node ? node->next : nullptr;
}

bool sameName(xmlNodePtr a, xmlNodePtr b)
{
    return xmlStrEqual(a->name, b->name) &&
           xmlStrEqual(a->ns ? a->ns->prefix : nullptr, b->ns ? b->ns->prefix : nullptr);
}

// Where the start tag beginning at start ends, just past its '>'; -1 when not in text.
int startTagEnd(const QByteArray& text, int start)
{
    char quote = 0;
    for (int i = start; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return -1;
}

} // namespace

const std::vector<int>& LibxmlDocument::lineStarts() const
{
    // libxml2 reads documents as XML 1.0 and numbers their lines so.
    if (m_lineStarts.empty())
        m_lineStarts = LineEnds::starts(m_source, false);
    return m_lineStarts;
}

QByteArray LibxmlDocument::lineBytes(uint64_t line) const
{
    const std::vector<int>& starts = lineStarts();
    if (line == 0 || line > starts.size())
        return QByteArray();
    const int start = starts[line - 1];
    int end = line < starts.size() ? starts[line] : m_source.size();
    while (end > start && (m_source.at(end - 1) == '\n' || m_source.at(end - 1) == '\r'))
        --end;
    return m_source.mid(start, end - start);
}

uint64_t LibxmlDocument::column(xmlNodePtr element) const
{
    const uint64_t at = line(element);
    const char* encoding = reinterpret_cast<const char*>(m_doc->encoding);
    if (!element || element->type != XML_ELEMENT_NODE || at == 0 ||
        (encoding && qstrnicmp(encoding, "UTF-16", 6) == 0))
        return 0;
    // Elements are numbered on their line from its end: a start tag that began on an earlier
    // line can only be the first to end on this one, and its own start is not on it.
    int later = 0;
    for (xmlNodePtr node = nextInDocument(element); node; node = nextInDocument(node)) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (line(node) > at)
            break;
        if (sameName(node, element))
            ++later;
    }
    QByteArray tag = "<";
    if (element->ns && element->ns->prefix)
        tag += reinterpret_cast<const char*>(element->ns->prefix) + QByteArray(":");
    tag += reinterpret_cast<const char*>(element->name);

    const QByteArray text = lineBytes(at);
    QVector<int> starts;
    for (int from = 0;;) {
        const int start = text.indexOf(tag, from);
        if (start < 0)
            break;
        from = start + tag.size();
        const char next = from < text.size() ? text.at(from) : '\n';
        if (next == '>' || next == '/' || next == ' ' || next == '\t')
            starts.append(from);
    }
    const int own = starts.size() - 1 - later;
    if (own < 0)
        return 0;
    const int end = startTagEnd(text, starts.at(own));
    if (end < 0)
        return 0;
    const QByteArray before = text.left(end);
    QTextCodec* codec = encoding ? QTextCodec::codecForName(encoding) : nullptr;
    const int characters =
        codec ? codec->toUnicode(before).size() : QString::fromUtf8(before).size();
    return uint64_t(characters) + 1;
}

QHash<QString, uint64_t> LibxmlDocument::declarationLines(const QByteArray& keyword) const
{
    QHash<QString, uint64_t> lines;
    const QByteArray& source = m_source;
    const std::vector<int>& starts = lineStarts();
    for (int at = source.indexOf(keyword); at >= 0; at = source.indexOf(keyword, at + 1)) {
        const uint64_t line =
            uint64_t(std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin());
        int name = at + keyword.size();
        while (name < source.size() && (source.at(name) == ' ' || source.at(name) == '\t' ||
                                        source.at(name) == '\n' || source.at(name) == '\r'))
            ++name;
        int end = name;
        while (end < source.size() && !QChar::isSpace(uchar(source.at(end))))
            ++end;
        const QString declared = QString::fromUtf8(source.mid(name, end - name));
        if (!lines.contains(declared))
            lines.insert(declared, line);
    }
    return lines;
}
