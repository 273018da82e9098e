#pragma once

#include "modules/ModuleName.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <libxml/tree.h>

// Everything a document refers to, gathered in one walk over the document as libxml2 read it.
struct DocumentReferences
{
    struct ModuleReference
    {
        ModuleName wanted;
        // The id of the element referred to in that module (referredFragment), if any.
        QString fragment;
        xmlNodePtr element;
        // The document's reference to the BREX that governs it.
        bool ofBrex;
    };
    struct EntityUse
    {
        QString entity;
        xmlNodePtr element;
    };
    struct IdReference
    {
        QString attribute;
        QString id;
        xmlNodePtr element;
    };

    static DocumentReferences of(xmlDocPtr doc);

    QVector<ModuleReference> modules;
    QVector<EntityUse> entityUses;
    QVector<IdReference> idReferences;
    QSet<QString> ids;
};
