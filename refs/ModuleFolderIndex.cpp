/*
 * Lists one folder when made, filing each entry by its lower-case name and each file with a valid
 * module name under its key. Each XML file whose name lacks the issue or the language also goes on
 * a list for later. findModule looks by name first, and only once a lookup fails does it read the
 * listed files' own identifications through readUnconventional and ownName; those are then
 * searched too. best chooses among satisfying, readable candidates, readable caches each open, and
 * a lookup that finds nothing readable reports an unusable entry when there is one.
 */
#include "ModuleFolderIndex.h"

#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

ModuleFolderIndex::ModuleFolderIndex(const QString& folder)
    : m_folder(folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // A link counts as what it leads to. Whether a file can be read is tried when it is
        // asked for: only then is it worth an open.
        const ModuleName module = ModuleName::fromFileName(name);
        // Anything that is not a file or a link to one, such as a folder or a broken link, can
        // only be reported as unusable. A later entry with the same lower-case name replaces an
        // earlier one.
        if (!info.isFile()) {
            m_unusable.insert(name.toLower(), path);
            if (module.isValid())
                m_unusableModules.insert(module.key(), path);
            continue;
        }
        // Files whose names differ only in letter case share one list.
        m_files[name.toLower()].append(path);
        if (module.isValid())
            m_byName[module.key()].append({module, path});
        // A name without the issue or the language does not tell them; the file does.
        const bool xml = name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
        // A file listed here is still kept by name as well when its name is valid, such as a
        // "DMC-…" name without an issue.
        if (xml && (!module.isValid() || module.issue.isEmpty() || module.language.isEmpty()))
            m_unconventional.append(path);
    }
}

ModuleFolderIndex::Found ModuleFolderIndex::findModule(const ModuleName& wanted)
{
    Found found = best(m_byName.value(wanted.key()), wanted);
    if (!found.path.isEmpty())
        return found;
    // The contents are read at most once per index, by whichever lookup first needs them.
    if (!m_contentsRead)
        readUnconventional();
    const Found byContent = best(m_byContent.value(wanted.key()), wanted);
    if (!byContent.path.isEmpty())
        return byContent;
    // An unreadable candidate found by name is reported ahead of a non-file entry with the
    // module's key.
    if (found.unusable.isEmpty())
        found.unusable = m_unusableModules.value(wanted.key());
    return found;
}

ModuleFolderIndex::Found ModuleFolderIndex::findFile(const QString& name)
{
    QStringList paths = m_files.value(name.toLower());
    // Of names that differ in letter case only, the one written exactly first.
    std::stable_partition(paths.begin(), paths.end(), [&name](const QString& path) {
        return QFileInfo(path).fileName() == name;
    });
    for (const QString& path : qAsConst(paths)) {
        if (readable(path))
            return {path, QString()};
    }
    // When none is readable, the first of them, with exact case preferred, is reported as
    // unusable.
    if (!paths.isEmpty())
        return {QString(), paths.first()};
    // With no file of that name, a non-file entry of that name is reported, or nothing.
    return {QString(), m_unusable.value(name.toLower())};
}

bool ModuleFolderIndex::readable(const QString& path)
{
    const auto known = m_readable.constFind(path);
    if (known != m_readable.constEnd())
        return *known;
    QFile file;
    // A failure is cached like a success, so each path is opened at most once per index.
    return *m_readable.insert(path, RegularFile::open(file, path));
}

ModuleFolderIndex::Found ModuleFolderIndex::best(const QVector<Module>& modules,
                                                 const ModuleName& wanted)
{
    const Module* chosen = nullptr;
    QString unreadable;
    for (const Module& module : modules) {
        // A name without an issue can only satisfy a reference that asks for none.
        if (!module.name.satisfies(wanted))
            continue;
        if (!readable(module.path)) {
            unreadable = module.path;
            continue;
        }
        // Issues compare as strings. Since they are fixed-width digits, "002-00" sorts above
        // "001-05" and an empty issue sorts below any; on a tie the first candidate listed stays.
        if (!chosen || module.name.issue > chosen->name.issue)
            chosen = &module;
    }
    // The unusable path is the last unreadable candidate, and it is reported only when no
    // candidate could be read.
    return chosen ? Found{chosen->path, QString()} : Found{QString(), unreadable};
}

void ModuleFolderIndex::readUnconventional()
{
    // The flag is set first so that later lookups never read the files again, even when none of
    // them yields a name.
    m_contentsRead = true;
    for (const QString& path : qAsConst(m_unconventional)) {
        const ModuleName name = ownName(path);
        if (name.isValid())
            m_byContent[name.key()].append({name, path});
    }
}

ModuleName ModuleFolderIndex::ownName(const QString& path)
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
    // The readers refer to the attribute variables themselves, so name sees whatever has been read
    // by the time it is called.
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
    // Depth counts open elements: 1 is the root, 2 to 4 are the path to the identification, and 5
    // is its children.
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // When the identification element closes, depth falls from 4 to 3 and the name is built
        // from the attributes read. If a parent on the path closes first, there was no
        // identification and the name is invalid.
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
            // A sibling off the path is skipped whole, end tag included, so depth is put back by
            // hand. Elements are compared by their local name.
            if (element != QLatin1String(identPath[depth - 1]))
                reader.skipCurrentElement(), --depth;
        } else if (depth == 5) {
            // Only direct children of the identification are read; deeper elements fall through
            // every branch.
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
    // Reached when the file ended, or the reader stopped on an error (atEnd is then true), before
    // the identification closed.
    return ModuleName();
}
