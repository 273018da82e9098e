/*
 * Checks what the program keeps from one start to the next. start() sets up the back end as the
 * program does, through setupBackend, and takes its models, component and checks from the engine's
 * context properties. Each test starts one back end, changes a choice and lets it go, then starts
 * another and checks what it took over. All settings live under a temporary config folder prepared
 * in initTestCase, next to a schema folder and a document folder.
 */
#include "app/BackendSetup.h"
#include "app/CheckChoice.h"
#include "app/RememberedFolders.h"
#include "app/Settings.h"
#include "app/XmlComponent.h"
#include "selection/FileChooserModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the program takes over from its last start: the user's schema folder while it still
// holds schemas, the folder the documents came from, and the checks beyond the schema with
// their folders.
class tst_RememberedFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void schemaFolderAtStart_data();
    void schemaFolderAtStart();
    void choicesAreRemembered();
    void checkChoicesAreRemembered_data();
    void checkChoicesAreRemembered();

private:
    // The back end as the program sets it up at start.
    struct Backend
    {
        std::unique_ptr<QQmlApplicationEngine> engine;
        // The objects setupBackend parents to the application, collected by start() so that this
        // back end deletes them.
        QList<QPointer<QObject>> objects;
        FileChooserModel* documents = nullptr;
        FileChooserModel* schemas = nullptr;
        XmlComponent* component = nullptr;

        // Null when the context has no CheckChoice under that name.
        CheckChoice* check(const QString& name) const
        {
            return engine->rootContext()->contextProperty(name).value<CheckChoice*>();
        }

        // The engine goes first, while the objects it was given still exist. QPointer yields null
        // for an object already deleted, and deleting null does nothing.
        ~Backend()
        {
            engine.reset();
            for (const QPointer<QObject>& object : qAsConst(objects))
                delete object.data();
        }
    };
    std::unique_ptr<Backend> start();

    QTemporaryDir m_config;
    QTemporaryDir m_folders;
};

void tst_RememberedFolders::initTestCase()
{
    QVERIFY(m_config.isValid() && m_folders.isValid());
    // QSettings on this platform writes under XDG_CONFIG_HOME, so what the back ends remember goes
    // to the temporary folder and not the user's.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane test"));
    QDir root(m_folders.path());
    // The folder name is Cyrillic and holds a space, so remembered paths must survive such names.
    QVERIFY(root.mkpath(QStringLiteral("свои схемы")));
    QVERIFY(root.mkpath(QStringLiteral("docs")));
    QFile schema(root.filePath(QStringLiteral("свои схемы/pm.xsd")));
    QVERIFY(schema.open(QIODevice::WriteOnly));
    // A minimal schema file, so that this folder counts as one that holds schemas.
    schema.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n");
    schema.close();
    QFile document(root.filePath(QStringLiteral("docs/a.xml")));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("<pm/>\n");
}

std::unique_ptr<tst_RememberedFolders::Backend> tst_RememberedFolders::start()
{
    auto backend = std::make_unique<Backend>();
    const QObjectList before = qApp->children();
    backend->engine = std::make_unique<QQmlApplicationEngine>();
    setupBackend(*qApp, *backend->engine);
    // Only the application's children that did not exist before setupBackend are this back end's
    // to delete.
    for (QObject* child : qApp->children()) {
        if (!before.contains(child))
            backend->objects.append(child);
    }
    const QQmlContext* context = backend->engine->rootContext();
    backend->documents = context->contextProperty("xmlFileChooserModel").value<FileChooserModel*>();
    backend->schemas =
        context->contextProperty("xsdDirFileChooserModel").value<FileChooserModel*>();
    backend->component = context->contextProperty("xmlComponent").value<XmlComponent*>();
    return backend;
}

void tst_RememberedFolders::schemaFolderAtStart_data()
{
    QTest::addColumn<QString>("remembered"); // a folder under the test's folders, or empty
    QTest::addColumn<bool>("userSet");

    // Of these rows, only an existing folder with a schema in it is taken over; the others fall
    // back to the default set.
    QTest::newRow("nothing remembered") << QString() << false;
    QTest::newRow("the user's folder") << "свои схемы" << true;
    QTest::newRow("a folder without schemas") << "docs" << false;
    QTest::newRow("a folder that is gone") << "нет такой" << false;
}

void tst_RememberedFolders::schemaFolderAtStart()
{
    QFETCH(QString, remembered);
    QFETCH(bool, userSet);
    // An empty name stays empty, meaning nothing remembered, rather than becoming the test's own
    // folder.
    const QString folder = remembered.isEmpty() ? QString() : m_folders.filePath(remembered);
    RememberedFolders::setSchemaFolder(folder);

    const auto backend = start();
    if (userSet) {
        QCOMPARE(backend->schemas->pwd(), folder);
        QCOMPARE(backend->schemas->getDataSource(), SchemaSource::Local);
        QCOMPARE(backend->component->schemaDir(), folder);
    } else {
        // The default set beside the program (which a test program has none of).
        QCOMPARE(backend->component->schemaDir(), Settings::bundledSchemaDir());
        // Either no folder is open, or it is not the remembered one.
        QVERIFY(backend->schemas->pwd().isEmpty() || backend->schemas->pwd() != folder);
    }
}

void tst_RememberedFolders::choicesAreRemembered()
{
    // Both are cleared first, so that folders remembered by earlier tests do not decide this one.
    RememberedFolders::setSchemaFolder(QString());
    RememberedFolders::setDocumentFolder(QString());
    const QString schemas = m_folders.filePath(QStringLiteral("свои схемы"));
    const QString documents = m_folders.filePath(QStringLiteral("docs"));
    {
        const auto backend = start();
        QVERIFY(backend->schemas->cd(schemas, QStringLiteral("xsd")));
        QVERIFY(backend->documents->dropXmlFiles({QUrl::fromLocalFile(documents).toString()}));
    }
    QCOMPARE(RememberedFolders::schemaFolder(), schemas);
    QCOMPARE(RememberedFolders::documentFolder(), documents);
    {
        const auto backend = start();
        QCOMPARE(backend->schemas->pwd(), schemas);
        // Back to the default set (here a folder of the test's): the next start has it too.
        backend->schemas->setDefaultSchemaFolder(m_folders.filePath(QStringLiteral("свои схемы")));
        QVERIFY(backend->schemas->cdToDefaultSchemaLocation());
    }
    QCOMPARE(RememberedFolders::schemaFolder(), QString());
    QCOMPARE(RememberedFolders::documentFolder(), documents);
}

void tst_RememberedFolders::checkChoicesAreRemembered_data()
{
    QTest::addColumn<QString>("chosen"); // the check switched on, as the scene names it
    QTest::addColumn<QString>("other");

    const QString rules = QStringLiteral("businessRules");
    const QString references = QStringLiteral("references");
    QTest::newRow("business rules") << rules << references;
    QTest::newRow("references") << references << rules;
}

// Each check is remembered on its own, its switch and its folder; a folder deleted since is not
// taken over.
void tst_RememberedFolders::checkChoicesAreRemembered()
{
    QFETCH(QString, chosen);
    QFETCH(QString, other);
    const QString folder = m_folders.filePath(QStringLiteral("папка проверки"));
    QVERIFY(QDir().mkpath(folder));
    {
        const auto backend = start();
        // Both checks are reset first, so that the previous row's choice does not carry over to
        // this one.
        for (const QString& name : {chosen, other}) {
            backend->check(name)->setEnabled(false);
            backend->check(name)->setFolder(QString());
        }
        backend->check(chosen)->setEnabled(true);
        backend->check(chosen)->setFolder(folder);
    }
    {
        const auto backend = start();
        QVERIFY(backend->check(chosen)->enabled());
        QCOMPARE(backend->check(chosen)->folder(), folder);
        QVERIFY(!backend->check(other)->enabled());
        QCOMPARE(backend->check(other)->folder(), QString());
    }
    // With the folder gone, the next start keeps the switch on but takes over no folder.
    QVERIFY(QDir(folder).removeRecursively());
    const auto backend = start();
    QVERIFY(backend->check(chosen)->enabled());
    QCOMPARE(backend->check(chosen)->folder(), QString());
}

QTEST_MAIN(tst_RememberedFolders)
#include "tst_rememberedfolders.moc"
