#include "BackendSetup.h"

#include "CheckChoice.h"
#include "CheckKinds.h"
#include "DocumentWatcher.h"
#include "EditorLauncher.h"
#include "RememberedFolders.h"
#include "Settings.h"
#include "Utils.h"
#include "XmlComponent.h"
#include "results/ValidationErrorModel.h"
#include "selection/FileChooserModel.h"
#include "viewer/FileTextModel.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QVariantList>

namespace {

const QString watchChangesKey = QStringLiteral("window/watchChanges");

} // namespace

void loadBundledFonts()
{
    QDirIterator fonts(QStringLiteral(":/fonts"),
                       {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                       QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
}

void setupBackend(QCoreApplication& app, QQmlApplicationEngine& engine)
{
    QQmlContext* context = engine.rootContext();

    auto* xmlComponent = new XmlComponent(&app);
    // Every schema set the user chooses is made ready while documents are being picked.
    ValidationOptions options;
    options.grammarStoreDir = Settings::grammarCacheDir();
    options.loadSchemasAhead = true;
    xmlComponent->setValidationOptions(options);
    const QString bundledSchemaDir = Settings::bundledSchemaDir();
    // The user's own schema folder of the last start, while it still holds schemas.
    const QString userSchemaDir = RememberedFolders::schemaFolder();
    const bool userSchemas =
        !userSchemaDir.isEmpty() && XmlComponent::directoryHasSchemas(userSchemaDir);
    const QString schemaDir = userSchemas ? userSchemaDir : bundledSchemaDir;
    xmlComponent->setSchemaDir(schemaDir,
                               userSchemas ? SchemaSource::Local : SchemaSource::Bundled);

    auto* validationErrorModel = new ValidationErrorModel(&app);
    validationErrorModel->setCheckKinds(CheckKinds::all());
    QObject::connect(xmlComponent, &XmlComponent::errorsForFile, validationErrorModel,
                     &ValidationErrorModel::appendErrors);
    // The cards waiting come in sight as the progress moves, in the same frame: a frame of the
    // whole window each, drawn apart, made the window draw twice as often while a run went on.
    QObject::connect(xmlComponent, &XmlComponent::validationProgressChanged, validationErrorModel,
                     &ValidationErrorModel::flush);
    // Whoever hears in C++ that the run ended sees every card; the scene hears it before any
    // such connection and takes the waiting reports itself.
    QObject::connect(xmlComponent, &XmlComponent::validationComplete, validationErrorModel,
                     &ValidationErrorModel::flush);
    QObject::connect(xmlComponent, &XmlComponent::validationStopped, validationErrorModel,
                     &ValidationErrorModel::flush);
    context->setContextProperty(QStringLiteral("xmlComponent"), xmlComponent);
    context->setContextProperty(QStringLiteral("validationErrorModel"), validationErrorModel);

    auto* xmlFileChooserModel = new FileChooserModel(&app);
    context->setContextProperty(QStringLiteral("xmlFileChooserModel"), xmlFileChooserModel);
    xmlFileChooserModel->setDialogStartFolder(RememberedFolders::documentFolder());
    // A documentation folder often keeps modules, publications and illustrations apart.
    xmlFileChooserModel->setAskAboutSubFolders(true);
    xmlFileChooserModel->setIncludeSubFolders(RememberedFolders::includeSubFolders());
    QObject::connect(xmlFileChooserModel, &FileChooserModel::includeSubFoldersChanged,
                     &RememberedFolders::setIncludeSubFolders);
    QObject::connect(xmlFileChooserModel, &FileChooserModel::curDirChanged, xmlFileChooserModel,
                     [xmlFileChooserModel](const QString& folder) {
                         if (folder.isEmpty())
                             return;
                         RememberedFolders::setDocumentFolder(folder);
                         xmlFileChooserModel->setDialogStartFolder(folder);
                     });
    QObject::connect(xmlFileChooserModel, &FileChooserModel::selectedNewFiles, xmlComponent,
                     &XmlComponent::clearResults);
    QObject::connect(xmlFileChooserModel, &FileChooserModel::selectedNewFiles, xmlComponent,
                     [xmlComponent, xmlFileChooserModel] {
                         xmlComponent->setDocumentsToCome(xmlFileChooserModel->getFiles());
                     });

    // Connected only after the first cd: the controller already has the bundled folder.
    auto* xsdDirFileChooserModel = new FileChooserModel(&app);
    xsdDirFileChooserModel->setDefaultSchemaFolder(bundledSchemaDir);
    xsdDirFileChooserModel->setSchemaSite(Settings::schemaSite());
    if (userSchemas)
        xsdDirFileChooserModel->cd(schemaDir, QStringLiteral("xsd"));
    else
        xsdDirFileChooserModel->cdToDefaultSchemaLocation();
    // A downloaded set lives in a temporary folder: only the user's own folder or catalog is
    // remembered.
    QObject::connect(
        xsdDirFileChooserModel, &FileChooserModel::curDirChanged, xsdDirFileChooserModel,
        [xsdDirFileChooserModel](const QString& folder, SchemaSource::DataSource source) {
            const QString catalog = xsdDirFileChooserModel->catalogFile();
            RememberedFolders::setSchemaFolder(
                source == SchemaSource::Local && catalog.isEmpty() ? folder : QString());
            RememberedFolders::setSchemaCatalog(catalog);
        });
    context->setContextProperty(QStringLiteral("xsdDirFileChooserModel"), xsdDirFileChooserModel);
    QObject::connect(xsdDirFileChooserModel, &FileChooserModel::curDirChanged, xmlComponent,
                     &XmlComponent::setSchemaDir);
    QObject::connect(xsdDirFileChooserModel, &FileChooserModel::catalogChanged, xmlComponent,
                     &XmlComponent::setSchemaCatalog);
    // Like a download that failed, a chosen folder that is gone leaves the default set in use.
    QObject::connect(xmlComponent, &XmlComponent::schemaDirLost, xsdDirFileChooserModel,
                     &FileChooserModel::cdToDefaultSchemaLocation);
    // The catalog of the last start, read anew: one that is gone or broken leaves the default.
    const QString catalog = RememberedFolders::schemaCatalog();
    if (!catalog.isEmpty() && QFileInfo(catalog).isFile())
        xsdDirFileChooserModel->enterCatalog(catalog);

    // Each check beyond the schema is offered to the scene under its settings name, and all of
    // them in their order, so that the scene has its controls for each without naming any.
    QVariantList checkChoices;
    for (const CheckKinds::Switchable& entry : CheckKinds::switchable()) {
        auto* choice = new CheckChoice(entry, xmlComponent, &app);
        context->setContextProperty(entry.kind().choice.settingsName, choice);
        checkChoices.append(QVariant::fromValue<QObject*>(choice));
    }
    context->setContextProperty(QStringLiteral("checkChoices"), checkChoices);

    // Documents of the shown results that change on disk are checked again by themselves.
    auto* documentWatcher = new DocumentWatcher(&app);
    documentWatcher->setEnabled(QSettings().value(watchChangesKey, true).toBool());
    QObject::connect(documentWatcher, &DocumentWatcher::enabledChanged,
                     [](bool enabled) { QSettings().setValue(watchChangesKey, enabled); });
    const auto watchRun = [xmlComponent, documentWatcher] {
        documentWatcher->watch(xmlComponent->runFiles());
    };
    QObject::connect(xmlComponent, &XmlComponent::validationComplete, documentWatcher, watchRun);
    QObject::connect(xmlComponent, &XmlComponent::validationStopped, documentWatcher, watchRun);
    QObject::connect(xmlComponent, &XmlComponent::validationStarted, documentWatcher,
                     &DocumentWatcher::clear);
    QObject::connect(xmlComponent, &XmlComponent::hasResultsChanged, documentWatcher,
                     [documentWatcher](bool results) {
                         if (!results)
                             documentWatcher->clear();
                     });
    QObject::connect(documentWatcher, &DocumentWatcher::changed, xmlComponent,
                     &XmlComponent::recheck);
    QObject::connect(xmlComponent, &XmlComponent::reportReplaced, validationErrorModel,
                     [validationErrorModel](const FileValidationReport& report) {
                         validationErrorModel->flush();
                         validationErrorModel->replaceReport(report);
                     });
    context->setContextProperty(QStringLiteral("documentWatcher"), documentWatcher);

    auto* utils = new Utils(&app);
    context->setContextProperty(QStringLiteral("utils"), utils);
    context->setContextProperty(QStringLiteral("editorLauncher"), new EditorLauncher(&app));

    registerSceneTypes();
}

void registerSceneTypes()
{
    qmlRegisterType<FileTextModel>("Zorvane.Models", 1, 0, "FileTextModel");
    // The scene never makes a chooser of its own; it names the schema sources through it.
    qmlRegisterUncreatableMetaObject(SchemaSource::staticMetaObject, "Zorvane.Models", 1, 0,
                                     "FileChooserModel",
                                     QStringLiteral("Списки файлов создаёт программа"));
}

void setDialogParent(QQmlApplicationEngine& engine, QWindow* window)
{
    const QQmlContext* context = engine.rootContext();
    for (const char* name : {"xmlFileChooserModel", "xsdDirFileChooserModel"}) {
        if (auto* model = context->contextProperty(QLatin1String(name)).value<FileChooserModel*>())
            model->setDialogParent(window);
    }
    if (auto* component =
            context->contextProperty(QStringLiteral("xmlComponent")).value<XmlComponent*>())
        component->setDialogParent(window);
    for (const CheckKinds::Switchable& entry : CheckKinds::switchable()) {
        const QString& name = entry.kind().choice.settingsName;
        if (auto* choice = context->contextProperty(name).value<CheckChoice*>())
            choice->setDialogParent(window);
    }
}
