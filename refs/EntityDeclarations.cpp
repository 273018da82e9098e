/*
 * Turns the entity declarations of a document's internal subset into a list, in the order they are
 * written. External general entities keep their system identifier as file, together with whether
 * they are unparsed and local. Every other entity is kept by name alone, so find still knows it.
 * Declaration lines are looked up only when some entity is unparsed.
 */
#include "EntityDeclarations.h"

#include "modules/LibxmlDocument.h"

#include <QHash>
#include <QUrl>

#include <libxml/entities.h>

#include <algorithm>

namespace {

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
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
            // Any other kind of entity gets no file and counts as parsed, so files never lists it.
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
        // Every entity takes its line by name, and a name missing from the map gets 0.
        const QHash<QString, uint64_t> lines = document.declarationLines("<!ENTITY");
        for (Entity& entity : m_entities)
            entity.line = lines.value(entity.name);
    }
}

const EntityDeclarations::Entity* EntityDeclarations::find(const QString& name) const
{
    // The first declaration of that name wins; the search is linear.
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
