/*
 * Reads and writes the user's remembered folders, catalog and sub-folder choice through QSettings,
 * each value under its own key in the folders group. Every call makes a fresh QSettings object, so
 * the values follow the organisation and application names set on the application object.
 */
#include "RememberedFolders.h"

#include <QSettings>

namespace {

const QString schemaKey = QStringLiteral("folders/schemas");
const QString documentKey = QStringLiteral("folders/documents");
const QString catalogKey = QStringLiteral("folders/schemaCatalog");
const QString subFoldersKey = QStringLiteral("folders/includeSubFolders");

// An empty path removes the key rather than storing an empty string, so a later read gives an
// empty QString in both cases.
void store(const QString& key, const QString& folder)
{
    QSettings settings;
    if (folder.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, folder);
}

} // namespace

QString RememberedFolders::schemaFolder()
{
    return QSettings().value(schemaKey).toString();
}

void RememberedFolders::setSchemaFolder(const QString& folder)
{
    store(schemaKey, folder);
}

QString RememberedFolders::documentFolder()
{
    return QSettings().value(documentKey).toString();
}

void RememberedFolders::setDocumentFolder(const QString& folder)
{
    store(documentKey, folder);
}

QString RememberedFolders::checkFolder(const QString& settingsName)
{
    // The key is built from the check's settings name, so each name gets its own entry under
    // folders/.
    return QSettings().value(QStringLiteral("folders/") + settingsName).toString();
}

void RememberedFolders::setCheckFolder(const QString& settingsName, const QString& folder)
{
    store(QStringLiteral("folders/") + settingsName, folder);
}

QString RememberedFolders::schemaCatalog()
{
    return QSettings().value(catalogKey).toString();
}

void RememberedFolders::setSchemaCatalog(const QString& file)
{
    store(catalogKey, file);
}

bool RememberedFolders::includeSubFolders()
{
    // Gives true until a choice has been stored.
    return QSettings().value(subFoldersKey, true).toBool();
}

void RememberedFolders::setIncludeSubFolders(bool include)
{
    QSettings().setValue(subFoldersKey, include);
}
