#include "RememberedFolders.h"

#include <QSettings>

namespace {

const QString schemaKey = QStringLiteral("folders/schemas");
const QString documentKey = QStringLiteral("folders/documents");
const QString rulesKey = QStringLiteral("folders/businessRules");
const QString referencesKey = QStringLiteral("folders/references");
const QString catalogKey = QStringLiteral("folders/schemaCatalog");
const QString subFoldersKey = QStringLiteral("folders/includeSubFolders");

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

QString RememberedFolders::rulesFolder()
{
    return QSettings().value(rulesKey).toString();
}

void RememberedFolders::setRulesFolder(const QString& folder)
{
    store(rulesKey, folder);
}

QString RememberedFolders::referencesFolder()
{
    return QSettings().value(referencesKey).toString();
}

void RememberedFolders::setReferencesFolder(const QString& folder)
{
    store(referencesKey, folder);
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
    return QSettings().value(subFoldersKey, true).toBool();
}

void RememberedFolders::setIncludeSubFolders(bool include)
{
    QSettings().setValue(subFoldersKey, include);
}
