/*
 * Builds, for one schema, a map from declared names to the file and line of each declaration, by
 * streaming each schema file with QXmlStreamReader and following the include, import and redefine
 * references that stay inside the schema folder. Declarations are kept by sort and split into
 * global and local ones, and find looks in the global ones first. forSchema keeps one index per
 * absolute schema path behind a static mutex and rebuilds it when the file's modification time
 * changes. write and read carry an index through a QDataStream, each file path stored once and
 * each declaration pointing into that list.
 */
#include "SchemaDeclarationIndex.h"

#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <mutex>
#include <vector>

namespace {

// readFile compares element namespaces with this URI; elements in other namespaces get an empty
// tag, so they still count for nesting depth but are never indexed.
const QString& xsdNamespace()
{
    static const QString uri = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    return uri;
}

} // namespace

SchemaDeclarationIndex::SchemaDeclarationIndex(const QString& schemaPath)
{
    const QFileInfo schema(schemaPath);
    // Canonical, so that the prefix test in readFile compares canonical paths with canonical
    // paths.
    m_folder = schema.absoluteDir().canonicalPath();
    readFile(QDir::cleanPath(schema.absoluteFilePath()));
}

void SchemaDeclarationIndex::write(QDataStream& out) const
{
    // Thousands of declarations share a few files: each file is written once.
    QHash<QString, quint32> files;
    QStringList fileList;
    for (const QHash<QString, Place>* declarations : {m_global, m_local}) {
        for (int sort = 0; sort < SortCount; ++sort) {
            for (const Place& place : declarations[sort]) {
                if (!files.contains(place.file)) {
                    files.insert(place.file, quint32(fileList.size()));
                    fileList << place.file;
                }
            }
        }
    }
    // Layout is the file list, then for global and then local, for each sort in enum order, a
    // count and that many name, file index and line triples; read expects exactly this order.
    out << fileList;
    for (const QHash<QString, Place>* declarations : {m_global, m_local}) {
        for (int sort = 0; sort < SortCount; ++sort) {
            out << quint32(declarations[sort].size());
            for (auto it = declarations[sort].cbegin(); it != declarations[sort].cend(); ++it)
                out << it.key() << files.value(it->file) << qint32(it->line);
        }
    }
}

std::shared_ptr<const SchemaDeclarationIndex> SchemaDeclarationIndex::read(QDataStream& in)
{
    std::shared_ptr<SchemaDeclarationIndex> index(new SchemaDeclarationIndex);
    QStringList files;
    in >> files;
    for (QHash<QString, Place>* declarations : {index->m_global, index->m_local}) {
        for (int sort = 0; sort < SortCount; ++sort) {
            quint32 count = 0;
            in >> count;
            // Stops at the first stream error, so a corrupt count does not keep the loop reading
            // garbage.
            for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                QString name;
                quint32 file = 0;
                qint32 line = 0;
                in >> name >> file >> line;
                // A file index beyond the list marks the stream corrupt, and the status check
                // after the loops then returns null instead of a partial index.
                if (file >= quint32(files.size()))
                    in.setStatus(QDataStream::ReadCorruptData);
                else
                    declarations[sort].insert(name, {files.at(int(file)), int(line)});
            }
        }
    }
    if (in.status() != QDataStream::Ok)
        return nullptr;
    return index;
}

std::shared_ptr<const SchemaDeclarationIndex>
SchemaDeclarationIndex::forSchema(const QString& schemaPath)
{
    struct Read
    {
        QDateTime modified;
        std::shared_ptr<const SchemaDeclarationIndex> index;
    };
    static std::mutex mutex;
    static QHash<QString, Read> indexes;

    const QFileInfo schema(schemaPath);
    const QString key = schema.absoluteFilePath();
    const QDateTime modified = schema.lastModified();
    const std::lock_guard<std::mutex> lock(mutex);
    // operator[] adds an empty entry for a new path; a null index or a changed modification time
    // rebuilds it. The build runs under the mutex, so callers for any schema wait for it.
    Read& known = indexes[key];
    if (!known.index || known.modified != modified)
        known = {modified, std::make_shared<const SchemaDeclarationIndex>(schemaPath)};
    return known.index;
}

void SchemaDeclarationIndex::readFile(const QString& file)
{
    // Files are named as the schema reaches them, so that the schema pane names them as the
    // schema folder does; each is read once, however it is reached.
    const QString identity = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so a reference to a missing file is skipped.
    if (identity.isEmpty() || m_read.contains(identity))
        return;
    m_read.insert(identity);
    // A pipe among the schema's files would hold up the check for ever.
    QFile input;
    if (!RegularFile::open(input, file))
        return;

    // complexType and simpleType share the Type sort, so a simple and a complex type of the same
    // name keep only the one met first.
    static const QHash<QString, Sort> sorts = {
        {QStringLiteral("element"), Element},  {QStringLiteral("attribute"), Attribute},
        {QStringLiteral("complexType"), Type}, {QStringLiteral("simpleType"), Type},
        {QStringLiteral("group"), Group},      {QStringLiteral("attributeGroup"), AttributeGroup},
    };
    static const QSet<QString> references = {QStringLiteral("include"), QStringLiteral("import"),
                                             QStringLiteral("redefine")};
    QStringList referenced;
    QXmlStreamReader reader(&input);
    QStringList open;
    // Every token, whitespace included, ends where the next begins, so the line where the
    // previous one ended is the line of a tag's "<", even for a tag over several lines.
    qint64 tagLine = 1;
    while (!reader.atEnd()) {
        // Taken before readNext, so it is the line where the previous token ended.
        tagLine = reader.lineNumber();
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Every start element is pushed, empty tag or not, so each end element pops its own entry
        // and the stack depth stays exact.
        if (token == QXmlStreamReader::EndElement)
            open.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString tag =
            reader.namespaceUri() == xsdNamespace() ? reader.name().toString() : QString();
        open << tag;
        if (tag.isEmpty())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (references.contains(tag)) {
            referenced << attributes.value(QLatin1String("schemaLocation")).toString();
            continue;
        }
        const auto sort = sorts.constFind(tag);
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (sort == sorts.cend() || name.isEmpty())
            continue;
        // Children of schema, and of a redefine within it, are the global declarations.
        const bool global =
            open.size() == 2 || (open.size() == 3 && open.at(1) == QLatin1String("redefine"));
        QHash<QString, Place>& declarations = global ? m_global[*sort] : m_local[*sort];
        // The first declaration of a name wins; the starting file is read before the files it
        // references, so its places take precedence.
        if (!declarations.contains(name))
            declarations.insert(name, {file, int(tagLine)});
    }

    const QDir here = QFileInfo(file).absoluteDir();
    for (const QString& location : referenced) {
        // An import without schemaLocation gives an empty location, and addresses with a scheme
        // are not local files; both are skipped.
        if (location.isEmpty() || location.contains(QLatin1String("://")))
            continue;
        // Relative locations are taken from the folder of the file that names them, not from the
        // schema's folder.
        const QString target = QDir::cleanPath(here.absoluteFilePath(location));
        // Only files of the schema folder are shown in the schema pane.
        if (QFileInfo(target).canonicalFilePath().startsWith(m_folder + QLatin1Char('/')))
            readFile(target);
    }
}

SchemaDeclarationIndex::Place SchemaDeclarationIndex::find(DiagnosticTranslator::Kind kind,
                                                           const QString& name) const
{
    static const std::vector<Sort> anySort = {Element, Attribute, Type, Group, AttributeGroup};
    static const std::vector<Sort> element = {Element};
    static const std::vector<Sort> attribute = {Attribute};
    static const std::vector<Sort> type = {Type};
    // Kinds other than Element, Attribute and Type try every sort in the order of anySort.
    const std::vector<Sort>& order = kind == DiagnosticTranslator::Kind::Element     ? element
                                     : kind == DiagnosticTranslator::Kind::Attribute ? attribute
                                     : kind == DiagnosticTranslator::Kind::Type      ? type
                                                                                     : anySort;
    // All global sorts are tried before any local one, so a global type wins over a local element
    // of the same name.
    for (const QHash<QString, Place>* declarations : {m_global, m_local}) {
        for (Sort sort : order) {
            const auto found = declarations[sort].constFind(name);
            if (found != declarations[sort].cend())
                return *found;
        }
    }
    return {};
}

SchemaDeclarationIndex::Place
SchemaDeclarationIndex::find(const QVector<DiagnosticTranslator::Subject>& subjects) const
{
    for (const DiagnosticTranslator::Subject& subject : subjects) {
        const Place place = find(subject.kind, subject.name);
        // A line of 0 is the empty Place that find returns when nothing was found.
        if (place.line > 0)
            return place;
    }
    return {};
}
