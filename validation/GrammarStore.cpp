#include "GrammarStore.h"

#include "CompiledSchema.h"
#include "GrammarArena.h"
#include "RegularFile.h"
#include "Sha256.h"

#include "GrammarPool.h"
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xercesc/internal/BinMemOutputStream.hpp>
#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XercesVersion.hpp>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include <sys/stat.h>

using namespace xercesc;

namespace {

const QByteArray magic = QByteArrayLiteral("ZVGRAMR1");
// Part of every entry's name and content: changes whenever the way schemas are loaded changes.
const QString format = QStringLiteral("xerces " XERCES_FULLVERSIONDOT ", load 5");
constexpr qint64 lengthSize = 8;
constexpr qint64 checksumSize = 32;
// Far above any real schema set's grammar; a larger file is not an entry of ours.
constexpr qint64 maxEntrySize = qint64(256) << 20;

// The entry file mapped into memory, once its length and checksum hold; empty otherwise. The
// body is what lies between the length and the checksum. A compiled schema is a megabyte or
// more: mapped, it is neither copied nor kept in the run's own memory.
QByteArray verifiedEntry(QFile& file, const QString& path)
{
    if (!RegularFile::open(file, path) || file.size() > maxEntrySize ||
        file.size() < magic.size() + lengthSize + checksumSize)
        return QByteArray();
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return QByteArray();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(file.size()));
    if (!bytes.startsWith(magic))
        return QByteArray();
    QDataStream header(QByteArray::fromRawData(bytes.constData() + magic.size(), int(lengthSize)));
    quint64 length = 0;
    header >> length;
    if (length != quint64(bytes.size() - magic.size() - lengthSize - checksumSize))
        return QByteArray();
    const QByteArray body =
        QByteArray::fromRawData(bytes.constData() + magic.size() + lengthSize, int(length));
    if (Sha256::of(body) != bytes.right(int(checksumSize)))
        return QByteArray();
    return bytes;
}

} // namespace

GrammarStore::GrammarStore(QString directory, qint64 sizeLimit)
    : m_directory(std::move(directory))
    , m_sizeLimit(sizeLimit)
{
    // The folder may have grown past the size under another limit, or by other runs.
    trim();
}

void GrammarStore::trim() const
{
    *m_writtenSinceTrim = 0;
    if (m_directory.isEmpty())
        return;
    // Times are taken from stat once per entry. Sorting by QFileInfo's times would turn each
    // into local time at every comparison, and glibc reads the time zone anew for each: with
    // thousands of entries that took longer than checking a folder of documents.
    struct Entry
    {
        QString path;
        qint64 size;
        timespec modified;
    };
    std::vector<Entry> entries;
    const QDir dir(m_directory, QStringLiteral("*.grammar"), QDir::Unsorted, QDir::Files);
    qint64 total = 0;
    for (const QString& name : dir.entryList()) {
        Entry entry{dir.filePath(name), 0, {}};
        struct stat status;
        if (::stat(QFile::encodeName(entry.path).constData(), &status) != 0)
            continue;
        entry.size = status.st_size;
        entry.modified = status.st_mtim;
        total += entry.size;
        entries.push_back(std::move(entry));
    }
    if (total <= m_sizeLimit)
        return;
    // Oldest first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.modified.tv_sec, a.modified.tv_nsec) <
               std::tie(b.modified.tv_sec, b.modified.tv_nsec);
    });
    for (auto oldest = entries.cbegin(); total > m_sizeLimit && oldest != entries.cend();
         ++oldest) {
        if (QFile::remove(oldest->path))
            total -= oldest->size;
    }
}

QString GrammarStore::entryPath(const QString& schemaPath) const
{
    const QString key = format + QLatin1Char('\n') + QFileInfo(schemaPath).absoluteFilePath();
    const QByteArray name = Sha256::of(key.toUtf8());
    return m_directory + QLatin1Char('/') + QString::fromLatin1(name.toHex().left(40)) +
           QStringLiteral(".grammar");
}

std::unique_ptr<CompiledSchema> GrammarStore::read(const QString& schemaPath,
                                                   const SchemaCatalog* catalog) const
{
    QFile file;
    const QByteArray entry = verifiedEntry(file, entryPath(schemaPath));
    if (entry.isEmpty())
        return nullptr;
    const int bodyStart = int(magic.size() + lengthSize);
    const int bodySize = entry.size() - bodyStart - int(checksumSize);
    QDataStream in(QByteArray::fromRawData(entry.constData() + bodyStart, bodySize));
    in.setVersion(QDataStream::Qt_5_15);
    QString storedFormat;
    QString storedPath;
    quint64 grammarSize = 0;
    auto schema = std::make_unique<CompiledSchema>();
    bool hasDeclarations = false;
    in >> storedFormat >> storedPath >> schema->dependencies >> hasDeclarations;
    if (hasDeclarations && in.status() == QDataStream::Ok)
        schema->declarations = SchemaDeclarationIndex::read(in);
    in >> grammarSize;
    const qint64 grammarStart = in.device()->pos();
    if (in.status() != QDataStream::Ok || storedFormat != format ||
        storedPath != QFileInfo(schemaPath).absoluteFilePath() ||
        hasDeclarations != bool(schema->declarations) || grammarSize == 0 ||
        grammarSize != quint64(bodySize - grammarStart) ||
        !schema->dependencies.areCurrent(catalog))
        return nullptr;

    // Its time of change tells the trim how recently the entry was used.
    file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    auto memory = std::make_unique<GrammarArena>();
    auto pool = std::make_unique<GrammarPool>(memory.get());
    try {
        BinMemInputStream stream(
            reinterpret_cast<const XMLByte*>(entry.constData() + bodyStart + grammarStart),
            XMLSize_t(grammarSize), BinMemInputStream::BufOpt_Reference);
        pool->deserializeGrammars(&stream);
    } catch (...) {
        // An entry that passed its checksum but still does not deserialize is not trusted.
        return nullptr;
    }
    schema->memory = std::move(memory);
    schema->pool = std::move(pool);
    return schema;
}

void GrammarStore::write(const QString& schemaPath, const CompiledSchema& schema) const
{
    if (!schema.pool || !schema.problems.isEmpty() || m_directory.isEmpty())
        return;
    BinMemOutputStream grammar;
    try {
        schema.pool->serializeGrammars(&grammar);
    } catch (...) {
        return; // a grammar Xerces cannot serialize is simply loaded from its files next time
    }

    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << format << QFileInfo(schemaPath).absoluteFilePath() << schema.dependencies
            << bool(schema.declarations);
        if (schema.declarations)
            schema.declarations->write(out);
        out << quint64(grammar.getSize());
        out.writeRawData(reinterpret_cast<const char*>(grammar.getRawBuffer()),
                         int(grammar.getSize()));
    }
    QByteArray length;
    QDataStream(&length, QIODevice::WriteOnly) << quint64(body.size());

    if (!QDir().mkpath(m_directory))
        return;
    // Written beside the entry and renamed over it, so a reader sees the old entry or the new
    // one, never a part. Not synced to disk: an entry cut short by a crash fails its checksum
    // and is written again, so a cache need not wait for the disk.
    QTemporaryFile file(m_directory + QStringLiteral("/XXXXXX.part"));
    if (!file.open())
        return;
    file.write(magic);
    file.write(length);
    file.write(body);
    file.write(Sha256::of(body));
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return;
    const qint64 written = file.size();
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(entryPath(schemaPath)).constData()) != 0)
        return;
    if ((*m_writtenSinceTrim += written) > m_sizeLimit / 8)
        trim();
}
