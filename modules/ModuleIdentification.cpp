/*
 * Reads a module's own identification with a streaming reader and stops as soon as the ident
 * element closes. Depth counts open elements. The path from the root to dmIdent or pmIdent is
 * matched level by level, and siblings off that path are skipped whole. At the fifth level the
 * attributes of the code, issue, language and extension elements are kept for
 * ModuleName::fromIdent.
 */
#include "ModuleIdentification.h"

#include "validation/RegularFile.h"

#include <QFile>
#include <QXmlStreamReader>

ModuleName ModuleIdentification::read(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return ModuleName();
    QXmlStreamReader reader(&file);
    ModuleName::Kind kind = ModuleName::DataModule;
    QXmlStreamAttributes code;
    QXmlStreamAttributes issueInfo;
    QXmlStreamAttributes language;
    QXmlStreamAttributes extension;
    // Looks up a named attribute in one captured set, empty when absent; fromIdent takes one such
    // lookup per element.
    const auto attributes = [](const QXmlStreamAttributes& read) {
        return [&read](const char* name) {
            return read.value(QLatin1String(name)).toString();
        };
    };
    const auto name = [&] {
        return ModuleName::fromIdent(kind, attributes(code), attributes(issueInfo),
                                     attributes(language), attributes(extension));
    };

    // dmodule/identAndStatusSection/dmAddress/dmIdent, or the same of pm.
    static const char* const dmPath[] = {"dmodule", "identAndStatusSection", "dmAddress",
                                         "dmIdent"};
    static const char* const pmPath[] = {"pm", "identAndStatusSection", "pmAddress", "pmIdent"};
    const char* const* identPath = dmPath;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The identification comes first in a module: the reading stops at its end.
            if (--depth < 4)
                return depth == 3 ? name() : ModuleName();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringRef element = reader.name();
        if (depth == 1) {
            if (element == QLatin1String("pm")) {
                kind = ModuleName::Publication;
                identPath = pmPath;
            } else if (element != QLatin1String("dmodule")) {
                return ModuleName();
            }
        } else if (depth <= 4) {
            // A sibling off the path is skipped with its whole subtree, and the skip consumes its
            // end tag, so depth is lowered here.
            if (element != QLatin1String(identPath[depth - 1]))
                reader.skipCurrentElement(), --depth;
        } else if (depth == 5) {
            if (element == QLatin1String(kind == ModuleName::DataModule ? "dmCode" : "pmCode"))
                code = reader.attributes();
            else if (element == QLatin1String("issueInfo"))
                issueInfo = reader.attributes();
            else if (element == QLatin1String("language"))
                language = reader.attributes();
            else if (element == QLatin1String("identExtension"))
                extension = reader.attributes();
        }
    }
    return ModuleName();
}
