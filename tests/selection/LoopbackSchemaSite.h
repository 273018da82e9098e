#pragma once

#include "selection/SchemaSite.h"

#include <QCoreApplication>
#include <QDir>

// The official schema set as these tests publish it: eighteen files, listed by name, under a
// folder of a server on 127.0.0.1.
inline SchemaSite loopbackSchemaSite(quint16 port)
{
    const QString root = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    return SchemaSite{root + QStringLiteral("standards/XSD/"),
                      {QStringLiteral("appliccrossreftable.xsd"), QStringLiteral("brex.xsd"),
                       QStringLiteral("comrep.xsd"), QStringLiteral("condcrossreftable.xsd"),
                       QStringLiteral("container.xsd"), QStringLiteral("crew.xsd"),
                       QStringLiteral("dc.xsd"), QStringLiteral("descript.xsd"),
                       QStringLiteral("fault.xsd"), QStringLiteral("frontmatter.xsd"),
                       QStringLiteral("ipd.xsd"), QStringLiteral("pm.xsd"),
                       QStringLiteral("prdcrossreftable.xsd"), QStringLiteral("proced.xsd"),
                       QStringLiteral("rdf.xsd"), QStringLiteral("schedul.xsd"),
                       QStringLiteral("wrngdata.xsd"), QStringLiteral("xlink.xsd")},
                      root,
                      root};
}

// The small schema folder placed beside each test of the folder, as the default set is placed
// beside the program.
inline QString defaultSchemaFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/data_schemas"));
}
