#include "EntityDeclarations.h"

#include "brex/LibxmlDocument.h"

#include <QHash>
#include <QUrl>

#include <libxml/entities.h>

#include <algorithm>

namespace {

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The line of each entity's declaration, from the document's bytes: libxml2 keeps none. Names
// are looked for as UTF-8, which finds those of every encoding that keeps ASCII as it is.
QHash<QString, uint64_t> declarationLines(const QByteArray& source)
{
    QHash<QString, uint64_t> lines;
    static const QByteArray keyword = "<!ENTITY";
    uint64_t line = 1;
    int counted = 0;
    for (int at = source.indexOf(keyword); at >= 0; at = source.indexOf(keyword, at + 1)) {
        for (; counted < at; ++counted) {
            const char c = source.at(counted);
            if (c == '\n' ||
                (c == '\r' && (counted + 1 == source.size() || source.at(counted + 1) != '\n')))
                ++line;
        }
        int name = at + keyword.size();
        while (name < source.size() && (source.at(name) == ' ' || source.at(name) == '\t' ||
                                        source.at(name) == '\n' || source.at(name) == '\r'))
            ++name;
        int end = name;
        while (end < source.size() && !QChar::isSpace(uchar(source.at(end))))
            ++end;
        lines.insert(QString::fromUtf8(source.mid(name, end - name)), line);
    }
    return lines;
}

} // namespace

EntityDeclarations::EntityDeclarations(const LibxmlDocument& document)
{
    xmlDtdPtr subset = document.doc()->intSubset;
    if (!subset || !subset->entities)
        return;
    // The declarations in the order written: the subset's children keep it, the hash does not.
    for (xmlNodePtr node = subset->children; node; node = node->next) {
        if (node->type != XML_ENTITY_DECL)
            continue;
        const auto* entity = reinterpret_cast<xmlEntityPtr>(node);
        if (entity->etype != XML_EXTERNAL_GENERAL_UNPARSED_ENTITY &&
            entity->etype != XML_EXTERNAL_GENERAL_PARSED_ENTITY) {
            m_entities.append({fromXml(entity->name), QString(), true, false, 0});
            continue;
        }
        Entity declared;
        declared.name = fromXml(entity->name);
        declared.file = fromXml(entity->SystemID);
        declared.unparsed = entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY;
        const QUrl url(declared.file);
        if (url.isLocalFile()) {
            declared.file = url.toLocalFile();
        } else if (url.scheme().size() > 1) {
            // A one-letter scheme is a drive of a path written on Windows.
            declared.local = false;
        }
        m_entities.append(declared);
    }
    if (std::any_of(m_entities.cbegin(), m_entities.cend(),
                    [](const Entity& entity) { return entity.unparsed; })) {
        const QHash<QString, uint64_t> lines = declarationLines(document.source());
        for (Entity& entity : m_entities)
            entity.line = lines.value(entity.name);
    }
}

const EntityDeclarations::Entity* EntityDeclarations::find(const QString& name) const
{
    for (const Entity& entity : m_entities) {
        if (entity.name == name)
            return &entity;
    }
    return nullptr;
}

QVector<EntityDeclarations::Entity> EntityDeclarations::files() const
{
    QVector<Entity> files;
    std::copy_if(m_entities.cbegin(), m_entities.cend(), std::back_inserter(files),
                 [](const Entity& entity) { return entity.unparsed; });
    return files;
}
