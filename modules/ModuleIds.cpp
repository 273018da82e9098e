/*
 * Collects every id or xml:id attribute value of a module by streaming through the whole file.
 */
#include "ModuleIds.h"

#include "validation/RegularFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

const QLatin1String xmlNamespace("http://www.w3.org/XML/1998/namespace");

} // namespace

std::optional<QSet<QString>> ModuleIds::read(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return std::nullopt;
    QSet<QString> ids;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringRef space = attribute.namespaceUri();
            // An id in any other namespace is not counted.
            if (attribute.name() == QLatin1String("id") &&
                (space.isEmpty() || space == xmlNamespace))
                ids.insert(attribute.value().trimmed().toString());
        }
    }
    // Ids gathered before a parse error are dropped rather than returned as a partial set.
    if (reader.hasError())
        return std::nullopt;
    return ids;
}
