/*
 * Derives the program's fixed locations: the schema folder beside the executable, the publisher's
 * schema site built from one host, and the user's cache folder for compiled schemas. The site
 * strings are namespace constants built during static initialisation, so the environment override
 * is read once, before main runs, and a later change to it has no effect.
 */
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The publisher's host is fixed at build time; ZORVANE_SCHEMA_HOST in the environment
// overrides it so that a test can point the program at a server of its own.
QString publisherHost()
{
    const QString fromEnvironment = qEnvironmentVariable("ZORVANE_SCHEMA_HOST");
    // An unset or empty variable falls back to the build-time host.
    return fromEnvironment.isEmpty() ? QStringLiteral(ZORVANE_SCHEMA_HOST) : fromEnvironment;
}

const QString siteRoot = QStringLiteral("https://") + publisherHost() + QLatin1Char('/');
const QString netSchemasBaseUrl =
    siteRoot + QStringLiteral("Content/Standardization/standards/GOST_R_2.621/XSD/");
// The display and network-check addresses are this root itself; only the schema base URL extends
// it with the standard's XSD path.
const QString netSchemasDisplayAddress = siteRoot;
const QString networkCheckAddress = siteRoot;
const QString bundledSchemaDirName = QStringLiteral("data_schemas");
// The file names of the default set, handed to SchemaSite together with the base URL.
const QStringList defaultSchemaNames = {
    QStringLiteral("appliccrossreftable.xsd"),
    QStringLiteral("brex.xsd"),
    QStringLiteral("comrep.xsd"),
    QStringLiteral("condcrossreftable.xsd"),
    QStringLiteral("container.xsd"),
    QStringLiteral("crew.xsd"),
    QStringLiteral("dc.xsd"),
    QStringLiteral("descript.xsd"),
    QStringLiteral("fault.xsd"),
    QStringLiteral("frontmatter.xsd"),
    QStringLiteral("ipd.xsd"),
    QStringLiteral("pm.xsd"),
    QStringLiteral("prdcrossreftable.xsd"),
    QStringLiteral("proced.xsd"),
    QStringLiteral("rdf.xsd"),
    QStringLiteral("schedul.xsd"),
    QStringLiteral("wrngdata.xsd"),
    QStringLiteral("xlink.xsd"),
};

} // namespace

QString Settings::bundledSchemaDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                    bundledSchemaDirName);
}

SchemaSite Settings::schemaSite()
{
    return SchemaSite{netSchemasBaseUrl, defaultSchemaNames, netSchemasDisplayAddress,
                      networkCheckAddress};
}

QString Settings::grammarCacheDir()
{
    // GenericCacheLocation is the shared cache folder, so the program keeps its files in its own
    // zorvane sub-folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zorvane");
}
