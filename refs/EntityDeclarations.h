#pragma once

#include <QString>
#include <QVector>

class LibxmlDocument;

// The entities a document declares in its internal subset that name files: the illustrations
// and other multimedia its elements refer to through infoEntityIdent.
class EntityDeclarations
{
public:
    struct Entity
    {
        QString name;
        // The file as the declaration names it, or its address when it is not a local file.
        QString file;
        // Whether file is a path on this machine (possibly relative to the document).
        bool local = true;
        // Of an unparsed entity (NDATA), which names a file no text takes in.
        bool unparsed = false;
        // The line of the declaration; 0 when not known.
        uint64_t line = 0;
    };

    explicit EntityDeclarations(const LibxmlDocument& document);

    // The entity of that name, whatever it names; null when the document declares none.
    const Entity* find(const QString& name) const;
    // The unparsed entities, in the order of their declarations.
    QVector<Entity> files() const;

private:
    QVector<Entity> m_entities;
};
