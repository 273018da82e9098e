#pragma once

#include "DiagnosticTranslator.h"

#include <QDataStream>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

// Where a schema declares its elements, attributes, types and groups by name: its own file and
// those it includes, imports or redefines within its folder, each read once. Read only once
// built, so the checks of all threads share one.
class SchemaDeclarationIndex
{
public:
    struct Place
    {
        QString file;
        // 1-based; 0 when nothing was found.
        int line = 0;
    };

    explicit SchemaDeclarationIndex(const QString& schemaPath);

    // Kept with the schema's grammar in the store, so that a run that reads the grammar back
    // does not read the schema's files for its declarations either.
    void write(QDataStream& out) const;
    // Null when the stream does not hold an index.
    static std::shared_ptr<const SchemaDeclarationIndex> read(QDataStream& in);

    // The index of the schema, read the first time it is asked for and again only after the
    // schema file has changed.
    static std::shared_ptr<const SchemaDeclarationIndex> forSchema(const QString& schemaPath);

    // The first subject that has a declaration; a global declaration before a local one of
    // the same name.
    Place find(const QVector<DiagnosticTranslator::Subject>& subjects) const;
    Place find(DiagnosticTranslator::Kind kind, const QString& name) const;

private:
    enum Sort { Element, Attribute, Type, Group, AttributeGroup, SortCount };

    SchemaDeclarationIndex() = default;
    void readFile(const QString& file);

    QString m_folder;
    QSet<QString> m_read;
    // By sort, global declarations, then local ones.
    QHash<QString, Place> m_global[SortCount];
    QHash<QString, Place> m_local[SortCount];
};
