#pragma once

#include <QString>

#include <atomic>
#include <memory>

class SchemaCatalog;
struct CompiledSchema;

// Compiled schemas kept on disk between runs, one file per schema: deserializing a grammar
// takes a small part of the time that parsing its XSD files does. An entry is used only when
// its checksum holds, it was written by the same Xerces version, and every file the schema was
// built from still has the content recorded in it, and the catalog in use maps its includes
// and imports as the one it was loaded under; otherwise it is ignored and written anew.
// Entries are written to a temporary file and renamed, so a reader never sees half of one. A
// folder that cannot be created or written only means that nothing is kept. The folder is
// kept within a size: entries are read most recently used first, and those used least recently
// go when the size is passed (a cache that only grows is a disk leak).
class GrammarStore
{
public:
    static constexpr qint64 defaultSizeLimit = qint64(512) << 20;

    explicit GrammarStore(QString directory, qint64 sizeLimit = defaultSizeLimit);

    // The schema as stored, deserialized into a pool of its own; null when there is no usable
    // entry for it under the catalog (null for none).
    std::unique_ptr<CompiledSchema> read(const QString& schemaPath,
                                         const SchemaCatalog* catalog = nullptr) const;
    // Stores a schema that loaded without problems.
    void write(const QString& schemaPath, const CompiledSchema& schema) const;

    // The file that holds, or would hold, the entry of a schema.
    QString entryPath(const QString& schemaPath) const;

    // Removes the entries used least recently until the folder is within its size.
    void trim() const;

private:
    QString m_directory;
    qint64 m_sizeLimit;
    // Written since the folder was last trimmed: trimming lists the whole folder, so it is done
    // once a fair share of the size has been written, not after every entry.
    // Shared by copies, which write to the same folder.
    std::shared_ptr<std::atomic<qint64>> m_writtenSinceTrim =
        std::make_shared<std::atomic<qint64>>(0);
};
