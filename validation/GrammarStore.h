#pragma once

#include <QString>

#include <memory>

struct CompiledSchema;

// Compiled schemas kept on disk between runs, one file per schema: deserializing a grammar
// takes a small part of the time that parsing its XSD files does. An entry is used only when
// its checksum holds, it was written by the same Xerces version, and every file the schema was
// built from still has the content recorded in it; otherwise it is ignored and written anew.
// Entries are written to a temporary file and renamed, so a reader never sees half of one. A
// folder that cannot be created or written only means that nothing is kept.
class GrammarStore
{
public:
    explicit GrammarStore(QString directory);

    // The schema as stored, deserialized into a pool of its own; null when there is no usable
    // entry for it.
    std::unique_ptr<CompiledSchema> read(const QString& schemaPath) const;
    // Stores a schema that loaded without problems.
    void write(const QString& schemaPath, const CompiledSchema& schema) const;

    // The file that holds, or would hold, the entry of a schema.
    QString entryPath(const QString& schemaPath) const;

private:
    QString m_directory;
};
