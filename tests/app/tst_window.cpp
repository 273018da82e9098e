/*
 * Loads the real root QML document over the real back end in this process and inspects the
 * resulting window: its size and placement, resize areas, about popup, message popups, the
 * empty-validation report and the close button. init snapshots qApp's children before
 * setupBackend, so the objects it adds can be deleted in cleanup and each test starts fresh. Every
 * test calls load, which sets the context properties the QML reads and only then loads the
 * document. item and popup look objects up by objectName and abort the run with qFatal when one is
 * absent. main selects the software Quick backend before the application exists.
 */
#include "app/AppInfo.h"
#include "app/BackendSetup.h"
#include "app/XmlComponent.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The real root document with the real back end, in this process, so that the scene can be
// inspected.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void resizeAreas_data();
    void resizeAreas();
    void aboutPopup_data();
    void aboutPopup();
    void messages_data();
    void messages();
    void emptyValidationIsReported();
    void closeButtonExitsWithZero();

private:
    void load(const QString& version, const QString& date);
    QQuickItem* item(const char* objectName) const;
    QObject* popup(const char* objectName) const;

    // Created in init and deleted in cleanup for every test.
    QQmlApplicationEngine* m_engine = nullptr;
    // A root object of the engine; cleanup only clears it, since the engine's deletion takes it
    // along.
    QQuickWindow* m_window = nullptr;
    // QPointer, so that an object already destroyed with another becomes null and its delete does
    // nothing.
    QList<QPointer<QObject>> m_backend;
};

void TestWindow::initTestCase()
{
    loadBundledFonts();
}

void TestWindow::init()
{
    // Any child of the application not in this snapshot after setupBackend belongs to the back
    // end.
    const QObjectList before = qApp->children();
    m_engine = new QQmlApplicationEngine;
    setupBackend(*qApp, *m_engine);
    for (QObject* child : qApp->children()) {
        if (!before.contains(child))
            m_backend.append(child);
    }
}

void TestWindow::cleanup()
{
    // The engine goes first, before the back-end objects its context refers to.
    delete m_engine;
    m_engine = nullptr;
    m_window = nullptr;
    // The back-end objects are children of the application; each test starts without them.
    for (const QPointer<QObject>& object : qAsConst(m_backend))
        delete object.data();
    m_backend.clear();
}

// Must run before item or popup, which dereference m_window.
void TestWindow::load(const QString& version, const QString& date)
{
    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("appName"), QStringLiteral("Zorvane 1.0"));
    context->setContextProperty(QStringLiteral("appReleaseDate"), date);
    // Set before load so the first evaluation of the QML bindings already sees them.
    context->setContextProperty(QStringLiteral("appVersion"), version);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    // A QML error leaves no root object, so this fails before the cast.
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    // Waits until the window is shown, so geometry and the scene are settled before the checks.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Items made by a repeater have no object parent; they are found through the items' tree.
static QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    // Depth-first: a child's subtree is searched before its next sibling, and the first match
    // wins.
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem* TestWindow::item(const char* objectName) const
{
    // The object tree is tried first; the item tree covers what it misses.
    auto* found = m_window->findChild<QQuickItem*>(QLatin1String(objectName));
    if (!found)
        found = findItem(m_window->contentItem(), QLatin1String(objectName));
    if (!found)
        qFatal("no item named %s in the window", objectName);
    return found;
}

QObject* TestWindow::popup(const char* objectName) const
{
    // Popups are searched only in the object tree, with no item-tree fallback.
    QObject* found = m_window->findChild<QObject*>(QLatin1String(objectName));
    if (!found)
        qFatal("no popup named %s in the window", objectName);
    return found;
}

void TestWindow::window()
{
    load(QStringLiteral("1.0"), QStringLiteral("16.12.2024"));
    QCOMPARE(m_window->size(), QSize(1410, 800));
    QCOMPARE(m_window->minimumSize(), QSize(1160, 700));
    QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m_window->title(), QStringLiteral("Zorvane 1.0"));
    const QSize screen = m_window->screen()->size();
    // Centred with integer division: on a 1920×1080 screen x is 960 − 705 = 255 and y is 540 − 400
    // = 140.
    QCOMPARE(m_window->x(), screen.width() / 2 - 1410 / 2);
    QCOMPARE(m_window->y(), screen.height() / 2 - 800 / 2);
    // Without documents and results both commands are there, neither can act.
    for (const char* name : {"startValidationButton", "saveReportButton"}) {
        QVERIFY(item(name)->isVisible());
        QVERIFY(!item(name)->isEnabled());
    }
    QVERIFY(item("infoButton")->isVisible());
}

void TestWindow::resizeAreas_data()
{
    // Geometry as offsets from the right and bottom edges where they count from there.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("fromLeftTop"); // x, y, width, height with width/height < 0
    QTest::addColumn<int>("edges");         // meaning "window size minus this"
    // Width of each resize strip in pixels.
    const int w = 4;
    QTest::newRow("left") << QByteArray("resizeLeft") << QRect(0, w, w, -2 * w)
                          << int(Qt::LeftEdge);
    QTest::newRow("right") << QByteArray("resizeRight") << QRect(-w, w, w, -2 * w)
                           << int(Qt::RightEdge);
    QTest::newRow("top") << QByteArray("resizeTop") << QRect(w, 0, -2 * w, w) << int(Qt::TopEdge);
    QTest::newRow("bottom") << QByteArray("resizeBottom") << QRect(w, -w, -2 * w, w)
                            << int(Qt::BottomEdge);
    QTest::newRow("top-left") << QByteArray("resizeTopLeft") << QRect(0, 0, w, w)
                              << int(Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("top-right") << QByteArray("resizeTopRight") << QRect(-w, 0, w, w)
                               << int(Qt::TopEdge | Qt::RightEdge);
    QTest::newRow("bottom-left") << QByteArray("resizeBottomLeft") << QRect(0, -w, w, w)
                                 << int(Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("bottom-right") << QByteArray("resizeBottomRight") << QRect(-w, -w, w, w)
                                  << int(Qt::BottomEdge | Qt::RightEdge);
}

void TestWindow::resizeAreas()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, fromLeftTop);
    QFETCH(int, edges);

    load(QStringLiteral("1.0"), QString());
    // A negative value counts back from the size: for the right strip at 1410×800, x −4 gives 1406
    // and height −8 gives 792.
    const auto resolve = [](int value, int size) {
        return value < 0 ? size + value : value;
    };
    // Two sizes show that the areas follow the window instead of keeping fixed places.
    for (const QSize size : {QSize(1410, 800), QSize(1600, 900)}) {
        m_window->resize(size);
        // The new size reaches the content item later, so the check retries until it does.
        QTRY_COMPARE(m_window->contentItem()->width(), qreal(size.width()));
        // Looked up again at each size, after the resize has been applied.
        QQuickItem* area = item(name.constData());
        QVERIFY(area);
        const QRectF expected(resolve(fromLeftTop.x(), size.width()),
                              resolve(fromLeftTop.y(), size.height()),
                              resolve(fromLeftTop.width(), size.width()),
                              resolve(fromLeftTop.height(), size.height()));
        QCOMPARE(QRectF(area->position(), area->size()), expected);
        // The edges property holds the same Qt::Edges bits as the row's column.
        QCOMPARE(area->property("edges").toInt(), edges);
        QCOMPARE(area->property("acceptedButtons").toInt(), int(Qt::LeftButton));
        // Above everything else of the window, so the frame resizes even over the title bar.
        QVERIFY(area->z() > item("titleBar")->z());
    }
}

void TestWindow::aboutPopup_data()
{
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");
    // An empty file content means no version file is written, so getAppInfo falls back to its
    // built-in values.
    QTest::newRow("built in") << QByteArray() << "1.0"
                              << "16.12.2024";
    // Only the version comes from the file; the date is still derived from the build date passed
    // in.
    QTest::newRow("version file") << QByteArray("[version]\nclient_version=1.0.3 (сборка 41)\n")
                                  << "1.0.3 (сборка 41)"
                                  << "16.12.2024";
}

void TestWindow::aboutPopup()
{
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, version);
    QFETCH(QString, date);

    // The directory and the file inside it are removed when this test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zv.ver"));
    if (!versionFile.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(versionFile);
    }
    QString appVersion;
    QString appDate;
    getAppInfo(appVersion, appDate, QStringLiteral("Dec 16 2024"), path);
    load(appVersion, appDate);

    QQuickItem* infoButton = item("infoButton");
    // Clicks the centre of the button, mapped into window coordinates.
    QTest::mouseClick(
        m_window, Qt::LeftButton, {},
        infoButton->mapToScene(QPointF(infoButton->width() / 2, infoButton->height() / 2))
            .toPoint());
    QObject* about = popup("appInfoPopup");
    QTRY_VERIFY(about->property("opened").toBool());
    // The popup's fields are searched under its content item, not under the window.
    auto* content = qvariant_cast<QQuickItem*>(about->property("contentItem"));
    QCOMPARE(content->findChild<QQuickItem*>("appInfoVersion")->property("text").toString(),
             version);
    QCOMPARE(content->findChild<QQuickItem*>("appInfoReleaseDate")->property("text").toString(),
             date);
    // Its right edge lines up with the info button's.
    const qreal aboutRight = about->property("x").toReal() + about->property("width").toReal();
    QCOMPARE(aboutRight, infoButton->x() + infoButton->width());
}

void TestWindow::messages_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("signal");
    // Both rows expect the same type value.
    QTest::addColumn<int>("type"); // DialogPopup.Type
    QTest::newRow("controller error") << "xmlComponent" << QByteArray("error") << 1;
    QTest::newRow("utilities error") << "utils" << QByteArray("error") << 1;
}

void TestWindow::messages()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, signal);
    QFETCH(int, type);

    load(QStringLiteral("1.0"), QString());
    // The source column names a context property that the back end registered.
    QObject* sender = m_engine->rootContext()->contextProperty(source).value<QObject*>();
    QVERIFY(sender);
    const QString text = QStringLiteral("Сообщение из %1").arg(source);
    // Signals are invokable through the meta-object, so this emits the named signal with the text.
    QVERIFY(QMetaObject::invokeMethod(sender, signal.constData(), Q_ARG(QString, text)));
    QObject* infoPopup = popup("infoPopup");
    QTRY_VERIFY(infoPopup->property("opened").toBool());
    QCOMPARE(infoPopup->property("text").toString(), text);
    QCOMPARE(infoPopup->property("type").toInt(), type);
}

void TestWindow::emptyValidationIsReported()
{
    load(QStringLiteral("1.0"), QString());
    auto* xmlComponent = m_engine->rootContext()
                             ->contextProperty(QStringLiteral("xmlComponent"))
                             .value<XmlComponent*>();
    QObject* progress = popup("validationProgressPopup");
    // Opened first so that the test can see validationComplete close it.
    QMetaObject::invokeMethod(progress, "open");
    QTRY_VERIFY(progress->property("opened").toBool());
    // An empty list of findings must bring the unknown-error message, not an empty result.
    emit xmlComponent->validationComplete(QVector<Finding>());
    QTRY_VERIFY(!progress->property("visible").toBool());
    QObject* infoPopup = popup("infoPopup");
    QTRY_VERIFY(infoPopup->property("opened").toBool());
    QCOMPARE(infoPopup->property("text").toString(),
             QStringLiteral("Неизвестная ошибка валидации"));
}

void TestWindow::closeButtonExitsWithZero()
{
    load(QStringLiteral("1.0"), QString());
    // The spy records exit requests from the QML; the first argument is the exit code.
    QSignalSpy exits(m_engine, &QQmlEngine::exit);
    QQuickItem* close = item("closeButton");
    QTest::mouseClick(
        m_window, Qt::LeftButton, {},
        close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    QTRY_COMPARE(exits.size(), 1);
    QCOMPARE(exits.first().first().toInt(), 0);
}

int main(int argc, char** argv)
{
    // Set before QApplication exists, because the Quick backend is chosen when the scene graph
    // starts.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
