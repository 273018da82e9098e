/*
 * Walks a document as libxml2 read it, once, element by element, and records what each element
 * refers to. That is module references with complete codes, the ids the element declares, its
 * infoEntityIdent uses, and each id named by the listed reference attributes. of drives the walk
 * and collect handles one element. The records keep pointers into doc, so they belong with the
 * document they came from.
 */
#include "DocumentReferences.h"

#include "modules/LibxmlDocument.h"

namespace {

// The attributes that name elements of the same document by their id: one id, or several
// separated by spaces. A schema may type them as IDREF and check them itself.
constexpr const char* idReferenceAttributes[] = {
    "internalRefId", "applicRefId",          "nextActionRefId",       "warningRefs",
    "cautionRefs",   "controlAuthorityRefs", "reasonForUpdateRefIds",
};

void collect(xmlNodePtr element, DocumentReferences& found)
{
    if (LibxmlDocument::isNamed(element, "dmRef") || LibxmlDocument::isNamed(element, "pmRef")) {
        const ModuleName::Kind kind = LibxmlDocument::isNamed(element, "dmRef")
                                          ? ModuleName::DataModule
                                          : ModuleName::Publication;
        // A reference without a complete code is the schema's to find fault with.
        const ModuleName wanted = ModuleName::fromElement(
            kind, LibxmlDocument::child(element, kind == ModuleName::DataModule ? "dmRefIdent"
                                                                                : "pmRefIdent"));
        if (wanted.isValid()) {
            // ofBrex is set when the reference sits directly inside a brexDmRef.
            found.modules.append({wanted,
                                  LibxmlDocument::attribute(element, "referredFragment").trimmed(),
                                  element, LibxmlDocument::isNamed(element->parent, "brexDmRef")});
        }
    }
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        // Namespaced attributes are passed over unless their prefix is "xml". So xml:id is read as
        // an id, while attributes of any other namespace are not read at all.
        if (attribute->ns && !xmlStrEqual(attribute->ns->prefix, BAD_CAST "xml"))
            continue;
        const char* name = reinterpret_cast<const char*>(attribute->name);
        // The attribute's name is its local part, so both id and xml:id land here.
        if (qstrcmp(name, "id") == 0) {
            found.ids.insert(LibxmlDocument::text(reinterpret_cast<xmlNodePtr>(attribute)));
            continue;
        }
        // Past the id check, an xml-prefixed attribute has nothing more to give.
        if (attribute->ns)
            continue;
        if (qstrcmp(name, "infoEntityIdent") == 0) {
            found.entityUses.append(
                {LibxmlDocument::text(reinterpret_cast<xmlNodePtr>(attribute)).trimmed(), element});
            continue;
        }
        for (const char* reference : idReferenceAttributes) {
            if (qstrcmp(name, reference) != 0)
                continue;
            const QString value = LibxmlDocument::text(reinterpret_cast<xmlNodePtr>(attribute));
            // simplified turns tabs, line breaks and runs of spaces into single spaces, so "w1\n
            // w2" gives two ids. Each id is recorded with the attribute's name and its element.
            const QStringList ids = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& id : ids)
                found.idReferences.append({QString::fromUtf8(name), id, element});
        }
    }
}

} // namespace

DocumentReferences DocumentReferences::of(xmlDocPtr doc)
{
    DocumentReferences found;
    // Depth first without recursion: libxml2 lets documents nest deeper than a stack would.
    xmlNodePtr node = xmlDocGetRootElement(doc);
    while (node) {
        // Non-element nodes such as text are passed over, but their siblings are still visited.
        if (node->type == XML_ELEMENT_NODE) {
            collect(node, found);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs until it reaches a node with a next sibling. The root's parent is the document
        // node, not an element, so climbing past the root gives null and ends the walk.
        while (node && !node->next)
            node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
    return found;
}
