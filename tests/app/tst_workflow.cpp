#include "LoopbackSchemaServer.h"
#include "app/BackendSetup.h"
#include "app/CheckChoice.h"
#include "app/EditorLauncher.h"
#include "app/RememberedFolders.h"
#include "app/Settings.h"
#include "app/XmlComponent.h"
#include "selection/FileChooserModel.h"
#include "selection/FileDialogs.h"
#include "validation/DetachedWork.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace {

// Answers the file dialogs in the user's place with what the test put in.
class ScriptedDialogs : public FileDialogs
{
public:
    explicit ScriptedDialogs(QStringList* files, QString* folder)
        : m_files(files)
        , m_folder(folder)
    {}
    QStringList getOpenFileNames(const QString&, const QString&) override { return *m_files; }
    QString getExistingDirectory(const QString&) override { return *m_folder; }

private:
    QStringList* m_files;
    QString* m_folder;
};

// Items made by views (cards, rows) have no object parent; they are found through the items'
// own tree.
void collectItems(QQuickItem* root, const QString& objectName, QList<QQuickItem*>& found)
{
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == objectName)
            found.append(child);
        collectItems(child, objectName, found);
    }
}

QList<QQuickItem*> findItems(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    collectItems(root, objectName, found);
    return found;
}

// A BREX module of one rule: no levelled paragraph has a title; the rule is on line 7.
QByteArray oneRuleBrex()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule>\n"
           "<identAndStatusSection><dmAddress><dmIdent><dmCode modelIdentCode=\"ZVDEMO\" "
           "systemDiffCode=\"A\" systemCode=\"00\" subSystemCode=\"0\" subSubSystemCode=\"0\" "
           "assyCode=\"00\" disassyCode=\"00\" disassyCodeVariant=\"A\" infoCode=\"022\" "
           "infoCodeVariant=\"A\" itemLocationCode=\"D\"/></dmIdent></dmAddress>\n"
           "<dmStatus/></identAndStatusSection>\n<content><brex><contextRules>\n"
           "<structureObjectRuleGroup>\n"
           "<structureObjectRule><brDecisionRef brDecisionIdentNumber=\"ZV-7\"/>\n"
           "<objectPath allowedObjectFlag=\"0\">//levelledPara/title</objectPath>\n"
           "<objectUse>Пункты без заголовков</objectUse></structureObjectRule>\n"
           "</structureObjectRuleGroup></contextRules></brex></content></dmodule>\n";
}

} // namespace

// The whole workflow in the real window with the real back end, driven with mouse clicks and
// keys as a user would; each step is checked on what the window shows.
class TestWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void chooseValidateAndInspect();
    void newDocumentsAskToSaveFirst();
    void schemaSetChange();
    void downloadWithProgressAndRetry();
    void keyboard();
    void dropFromFileManager();
    void titleBarWorksOverPopups();
    void documentsThatCannotBeShownAndLongNames();
    void upperCaseSuffixes();
    void markupInNamesAndSkippedEntries();
    void checkStuckInASchemaPattern();
    void businessRuleFindingOpensItsRule();
    void referenceFindingOpensItsLine();
    void catalogOfTwoIssuesOverSubFolders();
    void checksInTheMainView();
    void stopKeepsTheCheckedCards();
    void changedDocumentIsCheckedAgain();

private:
    QQuickItem* item(const char* objectName) const;
    QObject* object(const char* objectName) const;
    void click(QQuickItem* target, QPointF at = QPointF(-1, -1));
    void clickNamed(const char* objectName) { click(item(objectName)); }
    // Opens the schema choice and waits until its choices stand where the pane puts them.
    void openSchemaChoice();
    QString leftTitle() const;
    // The documents lie in a folder with a Cyrillic name and a space, as users' folders do.
    QString documentPath(const QString& name) const
    {
        return m_documents.filePath(QStringLiteral("Модули данных/") + name);
    }
    // Cards of the results pane from top to bottom.
    QList<QQuickItem*> cards() const;
    QQuickItem* card(const QString& fileName) const;
    void chooseDocuments(const QStringList& names);
    void validate();
    void dropFolderOverResults(const QString& folder);
    // Switches a check beyond the schema on and chooses its folder in the schema pane.
    void switchCheckOn(CheckChoice* choice, const char* switchName, const char* folderButton,
                       const QString& folder);
    // Clicks a diagnostic row of an expanded card once the card has stopped growing.
    void clickDiagnostic(QQuickItem* row);
    void leaveShownDocuments(int newCount);
    void screenshot(const QString& name);
    // The name declared on the schema pane's marked line, which must be in sight; empty when
    // no line is marked or the line declares nothing.
    QString schemaLineMarked(const QString& schemaFile);

    QTemporaryDir m_documents;
    QStringList m_dialogFiles;
    QString m_dialogFolder;
    QString m_reportPath;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    XmlComponent* m_xmlComponent = nullptr;
    FileChooserModel* m_documentsModel = nullptr;
    FileChooserModel* m_schemasModel = nullptr;
    CheckChoice* m_businessRules = nullptr;
    CheckChoice* m_references = nullptr;
    QList<QPointer<QObject>> m_backend;
};

void TestWorkflow::initTestCase()
{
    QVERIFY(m_documents.isValid());
    // Documents of every outcome, among them a Cyrillic name.
    const QDir samples(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/samples"));
    QVERIFY(QDir(m_documents.path()).mkdir(QStringLiteral("Модули данных")));
    const QStringList names = {"01_descript_valid.xml", "04_element_out_of_order.xml",
                               "06_bad_enumeration.xml", "07_not_well_formed.xml",
                               "03_pm_valid.xml"};
    for (const QString& name : names)
        QVERIFY(QFile::copy(samples.filePath(name), documentPath(name)));
    QVERIFY(QFile::copy(samples.filePath("10_windows1251_cyrillic.xml"),
                        documentPath(QStringLiteral("Модуль данных.xml"))));

    loadBundledFonts();
    const QObjectList before = qApp->children();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    setupBackend(*qApp, *m_engine);
    for (QObject* child : qApp->children()) {
        if (!before.contains(child))
            m_backend.append(child);
    }
    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("appName"), QStringLiteral("Zorvane 1.0"));
    context->setContextProperty(QStringLiteral("appReleaseDate"), QStringLiteral("16.12.2026"));
    context->setContextProperty(QStringLiteral("appVersion"), QStringLiteral("1.0"));
    m_xmlComponent = context->contextProperty("xmlComponent").value<XmlComponent*>();
    m_documentsModel = context->contextProperty("xmlFileChooserModel").value<FileChooserModel*>();
    m_schemasModel = context->contextProperty("xsdDirFileChooserModel").value<FileChooserModel*>();
    m_documentsModel->setDialogs(
        std::make_unique<ScriptedDialogs>(&m_dialogFiles, &m_dialogFolder));
    m_schemasModel->setDialogs(std::make_unique<ScriptedDialogs>(&m_dialogFiles, &m_dialogFolder));
    m_businessRules = context->contextProperty("businessRules").value<CheckChoice*>();
    m_businessRules->setDialogs(std::make_unique<ScriptedDialogs>(&m_dialogFiles, &m_dialogFolder));
    m_references = context->contextProperty("references").value<CheckChoice*>();
    m_references->setDialogs(std::make_unique<ScriptedDialogs>(&m_dialogFiles, &m_dialogFolder));
    // Runs of the steps before are schema checks only, whatever an earlier start left on.
    m_businessRules->setEnabled(false);
    m_references->setEnabled(false);
    m_xmlComponent->setReportPathDialog([this] { return m_reportPath; });

    // The close button's exit is observed, not carried out: the test goes on after it.
    QObject::disconnect(m_engine.get(), &QQmlEngine::exit, qApp, nullptr);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    screenshot(QStringLiteral("01-start"));
}

void TestWorkflow::cleanupTestCase()
{
    // The check given up on in the stuck-pattern step ends on its own; the program's exit
    // handlers, leak checks among them, run once it has.
    QTRY_VERIFY_WITH_TIMEOUT(DetachedWork::none(), 180000);
    m_engine.reset();
    for (const QPointer<QObject>& object : qAsConst(m_backend))
        delete object.data();
}

QQuickItem* TestWorkflow::item(const char* objectName) const
{
    const QList<QQuickItem*> found = findItems(m_window->contentItem(), QLatin1String(objectName));
    if (found.isEmpty())
        qFatal("no item named %s in the window", objectName);
    return found.first();
}

QObject* TestWorkflow::object(const char* objectName) const
{
    QObject* found = m_window->findChild<QObject*>(QLatin1String(objectName));
    if (!found)
        qFatal("no object named %s in the window", objectName);
    return found;
}

void TestWorkflow::click(QQuickItem* target, QPointF at)
{
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible());
    if (at.x() < 0)
        at = QPointF(target->width() / 2, target->height() / 2);
    // A pane just shown may still be laid out or slide into place, and a slide may begin a
    // frame or two later: the target must keep its place over several looks, or a click aimed
    // at it lands on whatever has moved under it, which on a busy machine is another button.
    QPointF previous = target->mapToScene(at);
    int stillLooks = 0;
    QTRY_VERIFY([&] {
        const QPointF now = target->mapToScene(at);
        stillLooks = now == previous ? stillLooks + 1 : 0;
        previous = now;
        return stillLooks >= 4;
    }());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
}

void TestWorkflow::openSchemaChoice()
{
    clickNamed("chooseSchemasButton");
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("choice"));
    // The choices' place is a binding on the pane's size: it is final once the stack has given
    // the pane its own size and the choices have been laid out.
    const QQuickItem* stack = item("schemasStack");
    const QQuickItem* pane = item("schemePane");
    const QQuickItem* choices = item("schemaChoices");
    QTRY_VERIFY(pane->size() == stack->size() && choices->implicitHeight() > 0);
}

QString TestWorkflow::leftTitle() const
{
    return item("leftSplitTitle")->property("title").toString();
}

QList<QQuickItem*> TestWorkflow::cards() const
{
    QList<QQuickItem*> found;
    const auto names = findItems(item("resultsList"), QStringLiteral("cardFileName"));
    for (QQuickItem* name : names) {
        if (name->isVisible())
            found.append(name);
    }
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

QQuickItem* TestWorkflow::card(const QString& fileName) const
{
    // The results list makes its cards when it is next laid out, which may be after a run's end.
    QQuickItem* found = nullptr;
    const auto findCard = [&] {
        for (QQuickItem* name : cards()) {
            if (name->property("text").toString() == fileName) {
                found = name->parentItem()->parentItem()->parentItem();
                return true;
            }
        }
        return false;
    };
    if (!QTest::qWaitFor(findCard))
        qFatal("no card for %s", qPrintable(fileName));
    return found;
}

void TestWorkflow::chooseDocuments(const QStringList& names)
{
    m_dialogFiles.clear();
    for (const QString& name : names)
        m_dialogFiles.append(documentPath(name));
}

void TestWorkflow::validate()
{
    QSignalSpy complete(m_xmlComponent, &XmlComponent::validationComplete);
    QObject* progress = object("validationProgressPopup");
    // A run of a few documents may be over, and its popup closed again, before the click returns.
    QSignalSpy shown(progress, SIGNAL(visibleChanged()));
    clickNamed("startValidationButton");
    QVERIFY(progress->property("visible").toBool() || shown.count() > 0);
    QVERIFY(complete.count() > 0 || complete.wait(30000));
    QTRY_VERIFY(!progress->property("visible").toBool());
    // A document that is not well-formed brings the structure message: the user closes it.
    // The run's message comes in the same call as its end, so it is open by now if it ever is.
    QObject* message = object("infoPopup");
    if (message->property("visible").toBool()) {
        clickNamed("singleActionButton");
        QTRY_VERIFY(!message->property("visible").toBool());
    }
}

// Whatever the window asks about the documents shown (unsaved results, documents not checked),
// they are left for the newly chosen ones.
void TestWorkflow::leaveShownDocuments(int newCount)
{
    QObject* noSave = object("noSaveConfirmation");
    QObject* noCheck = object("noCheckConfirmation");
    QTRY_VERIFY(noSave->property("opened").toBool() || noCheck->property("opened").toBool() ||
                m_documentsModel->fileCount() == newCount);
    if (noSave->property("opened").toBool())
        clickNamed("noSaveOpenButton");
    else if (noCheck->property("opened").toBool())
        clickNamed("noCheckOpenButton");
}

// Drops a folder on the window while results are shown, and opens it over them.
void TestWorkflow::dropFolderOverResults(const QString& folder)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(folder).toEncoded());
    QQuickItem* overlay = item("fileDropOverlay");
    const QPoint at =
        overlay->mapToScene(QPointF(overlay->width() / 2, overlay->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);
    QObject* noSave = object("noSaveConfirmation");
    QObject* noCheck = object("noCheckConfirmation");
    QTRY_VERIFY(noSave->property("opened").toBool() || noCheck->property("opened").toBool());
    clickNamed(noSave->property("opened").toBool() ? "noSaveOpenButton" : "noCheckOpenButton");
}

void TestWorkflow::switchCheckOn(CheckChoice* choice, const char* switchName,
                                 const char* folderButton, const QString& folder)
{
    openSchemaChoice();
    // In a short pane the user scrolls down to the checks.
    QQuickItem* choices = item("schemaChoicesFlick");
    choices->setProperty(
        "contentY", qMax(0.0, choices->property("contentHeight").toReal() - choices->height()));
    // The folder waits for the switch.
    QVERIFY(!item(folderButton)->isEnabled());
    clickNamed(switchName);
    QTRY_VERIFY(choice->enabled());
    QVERIFY(item(folderButton)->isEnabled());
    m_dialogFolder = folder;
    clickNamed(folderButton);
    QTRY_COMPARE(choice->folder(), folder);
}

void TestWorkflow::clickDiagnostic(QQuickItem* row)
{
    QQuickItem* area = findItems(row, QStringLiteral("diagnosticMouseArea")).value(0);
    QVERIFY(area);
    QTRY_VERIFY(area->isVisible() && area->width() > 0);
    // click() waits for the row to hold its place while the card grows.
    click(area);
}

void TestWorkflow::screenshot(const QString& name)
{
    const QByteArray folder = qgetenv("ZV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Animations of heights and tints have settled when two looks in a row see the same picture.
    // A picture that keeps moving (a progress bar under way) is taken as it stands.
    QImage shot = m_window->grabWindow();
    const bool still = QTest::qWaitFor([&] {
        const QImage next = m_window->grabWindow();
        return std::exchange(shot, next) == next;
    });
    if (!still)
        qInfo("%s shows the window while it still moves", qPrintable(name));
    const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png");
    if (!shot.save(path))
        qWarning("could not save %s", qPrintable(path));
}

QString TestWorkflow::schemaLineMarked(const QString& schemaFile)
{
    QQuickItem* list = nullptr;
    for (QQuickItem* candidate : findItems(item("schemaTextEdit"), QStringLiteral("fileLineList")))
        list = candidate;
    const int row = item("schemaTextEdit")->property("markedLine").toInt() - 1;
    if (!list || row < 0)
        return QString();
    QQuickItem* current = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, current),
                              Q_ARG(int, row));
    const qreal top = list->property("contentY").toReal();
    if (!current || current->y() < top || current->y() + current->height() > top + list->height())
        return QString();
    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(schema.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression declared(
        QStringLiteral("<xs:(?:element|attribute|simpleType|complexType|group|attributeGroup)"
                       "\\b[^>]*\\bname=\"([^\"]+)\""));
    return declared.match(lines.value(row)).captured(1);
}

void TestWorkflow::chooseValidateAndInspect()
{
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы"));
    QCOMPARE(item("leftStack")->property("page").toString(), QStringLiteral("start"));
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(),
             QStringLiteral("Схемы данных по умолчанию"));

    chooseDocuments({"01_descript_valid.xml", "04_element_out_of_order.xml",
                     "06_bad_enumeration.xml", "07_not_well_formed.xml", "03_pm_valid.xml",
                     "Модуль данных.xml"});
    clickNamed("chooseDocumentsButton");
    QTRY_COMPARE(item("leftStack")->property("page").toString(), QStringLiteral("documents"));
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы (6)"));
    QVERIFY(item("startValidationButton")->isEnabled());
    QVERIFY(!item("saveReportButton")->isEnabled());
    // The commands keep their places when results arrive: nothing slides under the pointer.
    const QPointF checkAt = item("startValidationButton")->mapToScene(QPointF());
    const QPointF saveAt = item("saveReportButton")->mapToScene(QPointF());
    screenshot(QStringLiteral("02-documents"));

    // A document of the list is shown as text without a schema.
    // The list makes its rows at its next frame, which a busy machine draws late.
    auto* list = item("documentListPane");
    QTRY_VERIFY(!findItems(list, QStringLiteral("fileName")).isEmpty());
    click(findItems(list, QStringLiteral("fileName")).first());
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QCOMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("schemas"));

    validate();
    QTRY_COMPARE(item("leftStack")->property("page").toString(), QStringLiteral("results"));
    // Results hide the document text.
    QVERIFY(!item("textEditCol")->isVisible());
    QVERIFY(item("saveReportButton")->isEnabled());
    QCOMPARE(item("startValidationButton")->mapToScene(QPointF()), checkAt);
    QCOMPARE(item("saveReportButton")->mapToScene(QPointF()), saveAt);
    QTRY_COMPARE(cards().size(), 6);
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">3</font><font color=\"#9e9e9e\">"
                                         "/6)</font>"));
    const auto order = [this] {
        QStringList names;
        for (QQuickItem* name : cards())
            names.append(name->property("text").toString());
        return names;
    };
    // The document that is no well-formed XML first, then the schema's failures, then those
    // that conform.
    QCOMPARE(order(), QStringList({"07_not_well_formed.xml", "04_element_out_of_order.xml",
                                   "06_bad_enumeration.xml", "01_descript_valid.xml",
                                   "03_pm_valid.xml", "Модуль данных.xml"}));
    screenshot(QStringLiteral("03-results"));

    // Alphabetical order through the sort control's popup.
    clickNamed("sortControl");
    QTRY_VERIFY(object("sortPopup")->property("opened").toBool());
    screenshot(QStringLiteral("04-sort-popup"));
    clickNamed("sortEntry_a-z");
    // A choice closes the menu.
    QTRY_VERIFY(!object("sortPopup")->property("visible").toBool());
    QTRY_COMPARE(order(), QStringList({"01_descript_valid.xml", "03_pm_valid.xml",
                                       "04_element_out_of_order.xml", "06_bad_enumeration.xml",
                                       "07_not_well_formed.xml", "Модуль данных.xml"}));

    // Expanding a card lists its diagnostics; a click on one opens the document at that line.
    QQuickItem* invalid = card(QStringLiteral("04_element_out_of_order.xml"));
    click(findItems(invalid, QStringLiteral("expandButton")).value(0));
    QTRY_VERIFY(!findItems(invalid, QStringLiteral("diagnosticMouseArea")).isEmpty());
    QQuickItem* diagnostic = findItems(invalid, QStringLiteral("diagnosticMouseArea")).first();
    QTRY_VERIFY(diagnostic->isVisible() && diagnostic->width() > 0);
    const QString lineLabel =
        findItems(invalid, QStringLiteral("diagnosticLine")).first()->property("text").toString();
    QVERIFY2(lineLabel.startsWith(QStringLiteral("Строка ")), qPrintable(lineLabel));
    const int line = lineLabel.mid(7).section(QLatin1Char(':'), 0, 0).toInt();
    QCOMPARE(line, 18);
    QVERIFY(findItems(invalid, QStringLiteral("diagnosticText"))
                .first()
                ->property("text")
                .toString()
                .contains(QStringLiteral("Элемент «dmTitle» здесь не допускается")));
    click(diagnostic);
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QCOMPARE(item("textEditTitleBar")->property("title").toString(),
             QStringLiteral("04_element_out_of_order.xml"));
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), line);
    // The marked line is in view, pink, level with its red number; its neighbours are plain.
    const QImage shot = m_window->grabWindow();
    QVERIFY(!shot.isNull());
    auto* view = item("xmlTextEdit");
    const qreal rowHeight = view->property("rowHeight").toReal();
    const auto rowColour = [&](int textLine, qreal x) {
        QVariant top;
        QMetaObject::invokeMethod(view, "rowY", Q_RETURN_ARG(QVariant, top),
                                  Q_ARG(QVariant, textLine - 1));
        const qreal y = top.toReal() + rowHeight / 2;
        return shot.pixelColor(view->mapToScene(QPointF(x, y)).toPoint());
    };
    const qreal textX = item("xmlTextEdit")->property("gutterWidth").toReal() + 300;
    const auto marked = [&](int textLine) {
        const QColor pixel = rowColour(textLine, textX);
        return pixel.red() - pixel.green() > 20;
    };
    QVERIFY(marked(line));
    QVERIFY(!marked(line + 1));
    QVERIFY(!marked(line - 1));
    QCOMPARE(rowColour(line, 5), QColor("#ef5350"));
    QCOMPARE(rowColour(line + 1, 5), QColor("#f5f5f5"));
    // The schema beside it, with its address.
    QCOMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    const QString schemaAddress = item("schemaAddressIndicator")->property("text").toString();
    QVERIFY2(schemaAddress.endsWith(QStringLiteral(".xsd")), qPrintable(schemaAddress));
    QVERIFY(QFileInfo::exists(schemaAddress));
    // Scrolled to the declaration of the element the diagnostic names, that line marked.
    QCOMPARE(schemaLineMarked(schemaAddress), QStringLiteral("dmTitle"));
    screenshot(QStringLiteral("05-diagnostic-line"));

    // A value outside its enumeration: the declaration of the attribute it was given to.
    QQuickItem* enumeration = card(QStringLiteral("06_bad_enumeration.xml"));
    click(findItems(enumeration, QStringLiteral("expandButton")).value(0));
    QTRY_VERIFY(!findItems(enumeration, QStringLiteral("diagnosticMouseArea")).isEmpty());
    QQuickItem* value = findItems(enumeration, QStringLiteral("diagnosticMouseArea")).first();
    QTRY_VERIFY(value->isVisible() && value->width() > 0);
    click(value);
    QTRY_COMPARE(item("textEditTitleBar")->property("title").toString(),
                 QStringLiteral("06_bad_enumeration.xml"));
    QCOMPARE(schemaLineMarked(item("schemaAddressIndicator")->property("text").toString()),
             QStringLiteral("issueType"));
    screenshot(QStringLiteral("05b-declaration-of-a-value"));

    // The arrow button alternates the text column between a quarter and three quarters.
    const qreal splitHeight = item("rightSplit")->height();
    clickNamed("proportionButton");
    QTRY_COMPARE(qRound(item("textEditCol")->height()), qRound(splitHeight / 4));
    clickNamed("proportionButton");
    QTRY_COMPARE(qRound(item("textEditCol")->height()), qRound(splitHeight * 3 / 4));

    // A conforming card shows its schema, and no line is opened.
    QQuickItem* valid = card(QStringLiteral("03_pm_valid.xml"));
    click(valid, QPointF(valid->width() / 2, 20));
    QTRY_COMPARE(item("textEditTitleBar")->property("title").toString(),
                 QStringLiteral("03_pm_valid.xml"));
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), -1);
    QCOMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    QVERIFY(item("schemaAddressIndicator")->property("text").toString().endsWith("pm.xsd"));
    screenshot(QStringLiteral("06-conforming-card"));
}

void TestWorkflow::newDocumentsAskToSaveFirst()
{
    QVERIFY(m_xmlComponent->hasResults());
    QVERIFY(!m_xmlComponent->reportSaved());
    QObject* confirmation = object("noSaveConfirmation");
    chooseDocuments({"01_descript_valid.xml", "03_pm_valid.xml"});
    clickNamed("chooseDocumentsTitleButton");
    QTRY_VERIFY(confirmation->property("opened").toBool());
    screenshot(QStringLiteral("07-save-first"));

    // Saving writes the workbook, then the new documents come in and the old results go.
    m_reportPath = documentPath(QStringLiteral("Отчёт.xlsx"));
    clickNamed("noSaveSaveButton");
    QTRY_VERIFY(!confirmation->property("visible").toBool());
    QVERIFY(QFileInfo(m_reportPath).size() > 0);
    QTRY_VERIFY(!m_xmlComponent->hasResults());
    QCOMPARE(item("leftStack")->property("page").toString(), QStringLiteral("documents"));
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы (2)"));
    QVERIFY(!item("saveReportButton")->isEnabled());
}

void TestWorkflow::schemaSetChange()
{
    validate();
    QTRY_COMPARE(item("leftStack")->property("page").toString(), QStringLiteral("results"));
    clickNamed("chooseSchemasButton");
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("choice"));
    screenshot(QStringLiteral("08-schema-choice"));

    // The user's folder: results would be lost, so the change asks first.
    QTemporaryDir own;
    QVERIFY(QFile::copy(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas/pm.xsd"),
                        own.filePath(QStringLiteral("pm.xsd"))));
    m_dialogFolder = own.path();
    QObject* confirmation = object("newSchemasConfirmation");
    clickNamed("localSchemasButton");
    QTRY_VERIFY(confirmation->property("opened").toBool());
    clickNamed("newSchemasChangeButton");
    QTRY_VERIFY(object("schemasLoadedSnackbar")->property("opened").toBool());
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(),
             QStringLiteral("Пользовательские схемы данных"));
    QCOMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("schemas"));
    QCOMPARE(m_xmlComponent->schemaDir(), own.path());
    QVERIFY(!m_xmlComponent->hasResults());
    QCOMPARE(item("leftStack")->property("page").toString(), QStringLiteral("documents"));
    screenshot(QStringLiteral("09-schemas-changed"));

    // Without results the default set comes back at once.
    openSchemaChoice();
    clickNamed("defaultSchemasButton");
    QTRY_COMPARE(item("schemeSelectTitle")->property("title").toString(),
                 QStringLiteral("Схемы данных по умолчанию"));
    QVERIFY(!confirmation->property("visible").toBool());
}

void TestWorkflow::downloadWithProgressAndRetry()
{
    LoopbackSchemaServer server;
    QVERIFY2(server.prepareTrust(), qPrintable(server.lastError()));
    const quint16 port = LoopbackSchemaServer::schemaHostPort();
    const QString firstSchema = Settings::schemaSite().fileNames.first();
    QVERIFY(
        server.start(port, QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas"),
                     {QUrl(Settings::schemaSite().baseUrl).path() + firstSchema + "=delay:1500"}));

    QObject* progress = object("networkDownloadProgressPopup");
    clickNamed("chooseSchemasButton");
    clickNamed("downloadSchemasButton");
    QTRY_VERIFY(progress->property("opened").toBool());
    screenshot(QStringLiteral("10-download-progress"));
    QTRY_VERIFY_WITH_TIMEOUT(!progress->property("visible").toBool(), 20000);
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(),
             QStringLiteral("Схемы данных с веб-ресурса РСТ"));
    QCOMPARE(m_schemasModel->getDataSource(), FileChooserModel::Network);
    QCOMPARE(m_schemasModel->rowCount(), Settings::schemaSite().fileNames.size());

    // A schema of the downloaded set shows its web address.
    chooseDocuments({"01_descript_valid.xml"});
    clickNamed("chooseDocumentsTitleButton");
    clickNamed("noCheckOpenButton");
    validate();
    QQuickItem* valid = card(QStringLiteral("01_descript_valid.xml"));
    click(valid, QPointF(valid->width() / 2, 20));
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    QVERIFY(item("schemaAddressIndicator")->property("text").toString().startsWith("https://"));

    // With the server gone one network dialog offers a retry; the set in use is named.
    server.stop();
    QObject* networkError = object("networkErrorPopup");
    clickNamed("chooseSchemasButton");
    clickNamed("downloadSchemasButton");
    clickNamed("newSchemasChangeButton");
    QTRY_VERIFY_WITH_TIMEOUT(networkError->property("opened").toBool(), 20000);
    QTRY_VERIFY(!progress->property("visible").toBool());
    QTRY_COMPARE(item("schemeSelectTitle")->property("title").toString(),
                 QStringLiteral("Схемы данных по умолчанию"));
    QVERIFY(!object("infoPopup")->property("visible").toBool());
    screenshot(QStringLiteral("11-network-error"));

    QVERIFY(server.start(port, QStringLiteral(ZV_PROJECT_SOURCE_DIR "/data_schemas")));
    clickNamed("networkRetryButton");
    QTRY_VERIFY_WITH_TIMEOUT(m_schemasModel->getDataSource() == FileChooserModel::Network &&
                                 !progress->property("visible").toBool(),
                             20000);
    QTRY_COMPARE(item("schemeSelectTitle")->property("title").toString(),
                 QStringLiteral("Схемы данных с веб-ресурса РСТ"));
    server.stop();
}

void TestWorkflow::dropFromFileManager()
{
    // What a file manager puts on the drag: percent-encoded file URLs, one a line.
    QByteArray uriList;
    // A percent sign in a name stays encoded in the URL's text form.
    QVERIFY(QFile::copy(documentPath(QStringLiteral("01_descript_valid.xml")),
                        documentPath(QStringLiteral("Сводка 100%.xml"))));
    for (const QString& name :
         {QStringLiteral("01_descript_valid.xml"), QStringLiteral("Модуль данных.xml"),
          QStringLiteral("Сводка 100%.xml")}) {
        uriList += QUrl::fromLocalFile(documentPath(name)).toEncoded() + "\r\n";
    }
    QVERIFY(uriList.contains("%20") && uriList.contains("%D0"));
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);

    QQuickItem* overlay = item("fileDropOverlay");
    QVERIFY(overlay->isEnabled());
    const QPoint at =
        overlay->mapToScene(QPointF(overlay->width() / 2, overlay->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QTRY_VERIFY(object("dropHint")->property("opened").toBool());
    screenshot(QStringLiteral("13-drop-hint"));
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);
    QTRY_VERIFY(!object("dropHint")->property("visible").toBool());

    // The documents were not checked yet: the user opens the dropped ones anyway.
    clickNamed("noCheckOpenButton");
    QTRY_COMPARE(m_documentsModel->fileCount(), 3);
    QCOMPARE(m_documentsModel->getFiles(),
             QStringList({documentPath(QStringLiteral("01_descript_valid.xml")),
                          documentPath(QStringLiteral("Модуль данных.xml")),
                          documentPath(QStringLiteral("Сводка 100%.xml"))}));
    QVERIFY(!object("infoPopup")->property("visible").toBool());
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы (3)"));
}

void TestWorkflow::titleBarWorksOverPopups()
{
    QObject* infoPopup = object("infoPopup");
    emit m_xmlComponent->error(QStringLiteral("Проверочное сообщение"));
    QTRY_VERIFY(infoPopup->property("opened").toBool());
    screenshot(QStringLiteral("12-message-popup"));

    QSignalSpy exits(m_engine.get(), &QQmlEngine::exit);
    clickNamed("closeButton");
    QTRY_COMPARE(exits.size(), 1);
    QCOMPARE(exits.first().first().toInt(), 0);
    QMetaObject::invokeMethod(infoPopup, "close");
    QTRY_VERIFY(!infoPopup->property("visible").toBool());

    // During a run, under the progress popup, the window can still be moved and closed: enough
    // documents that the run outlasts the clicks, each of which waits for its target to settle.
    QStringList many;
    for (int i = 0; i < 2000; ++i) {
        const QString name = QStringLiteral("копия %1.xml").arg(i);
        QFile::copy(documentPath(QStringLiteral("01_descript_valid.xml")), documentPath(name));
        many.append(name);
    }
    chooseDocuments(many);
    clickNamed("chooseDocumentsTitleButton");
    leaveShownDocuments(many.size());
    QTRY_COMPARE(m_documentsModel->fileCount(), 2000);
    QObject* progress = object("validationProgressPopup");
    clickNamed("startValidationButton");
    QVERIFY(progress->property("opened").toBool());
    QVERIFY(item("moveArea")->isVisible());
    clickNamed("closeButton");
    QTRY_COMPARE(exits.size(), 2);
    QVERIFY(progress->property("visible").toBool());
    QCOMPARE(exits.last().first().toInt(), 0);
}

void TestWorkflow::keyboard()
{
    // Enough documents that the check is still going when Esc comes: the window takes only so
    // many reports at a time, and makes a card of each.
    QStringList many;
    for (int i = 0; i < 2000; ++i) {
        const QString name = QStringLiteral("клавиши %1.xml").arg(i);
        QFile::copy(documentPath(QStringLiteral("01_descript_valid.xml")), documentPath(name));
        many.append(name);
    }
    chooseDocuments(many);
    clickNamed("chooseDocumentsTitleButton");
    leaveShownDocuments(many.size());
    QTRY_COMPARE(m_documentsModel->fileCount(), many.size());

    // F5 starts a check, Esc cancels it.
    QTRY_VERIFY(item("startValidationButton")->isEnabled());
    QSignalSpy started(m_xmlComponent, &XmlComponent::validationStarted);
    QTest::keyClick(m_window, Qt::Key_F5);
    QTRY_COMPARE(started.size(), 1);
    QObject* progress = object("validationProgressPopup");
    QVERIFY(progress->property("visible").toBool());
    QTest::keyClick(m_window, Qt::Key_Escape);
    // The reports already sent are taken first; a sanitizer build on a busy machine takes its time.
    QTRY_VERIFY_WITH_TIMEOUT(!progress->property("visible").toBool(), 20000);
    // One message says how far the check got; Esc closes it as well.
    QObject* stopped = object("infoPopup");
    QTRY_VERIFY(stopped->property("opened").toBool());
    QVERIFY2(stopped->property("text").toString().startsWith(
                 QStringLiteral("Проверка остановлена: проверено ")),
             qPrintable(stopped->property("text").toString()));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!stopped->property("visible").toBool());

    QSignalSpy complete(m_xmlComponent, &XmlComponent::validationComplete);
    QTest::keyClick(m_window, Qt::Key_F5);
    QVERIFY(complete.wait(30000));
    QTRY_VERIFY(m_xmlComponent->hasResults());
    // Ctrl+S saves the report.
    m_reportPath = documentPath(QStringLiteral("second.xlsx"));
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo::exists(m_reportPath));
    // Ctrl+O asks nothing after a saved report and opens the chooser.
    chooseDocuments({"03_pm_valid.xml"});
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(m_documentsModel->fileCount(), 1);
    QTRY_VERIFY(!m_xmlComponent->hasResults());
}

// The strip of checks under the panes, in sight at the window's size: business rules switched
// on there in one click change the next run's cards, the folder is chosen there too and shown
// shortened whole letters at a time, and the schema page's switch shows the same choice.
void TestWorkflow::checksInTheMainView()
{
    // A module that breaks the rule of the BREX beside it, from the business-rule step.
    const QString folder = m_documents.filePath(QStringLiteral("Правила рядом"));
    QVERIFY(QDir().mkpath(folder));
    const QString documentName = QStringLiteral("Модуль с правилами.xml");
    QVERIFY(QFile::copy(m_documents.filePath(QStringLiteral("Правила/") + documentName),
                        folder + '/' + documentName));
    QFile brex(folder + QStringLiteral("/DMC-ZVDEMO-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"));
    QVERIFY(brex.open(QIODevice::WriteOnly));
    QVERIFY(brex.write(oneRuleBrex()) > 0);
    brex.close();
    m_businessRules->setEnabled(false);
    m_businessRules->setFolder(QString());
    const auto off = qScopeGuard([this] {
        m_businessRules->setEnabled(false);
        m_businessRules->setFolder(QString());
    });
    const auto labels = [this](const QString& name) {
        QStringList texts;
        for (QQuickItem* label : findItems(card(name), QStringLiteral("checkLabel")))
            texts << label->property("text").toString();
        return texts;
    };

    m_dialogFiles = QStringList{folder + '/' + documentName};
    clickNamed("chooseDocumentsTitleButton");
    leaveShownDocuments(1);
    QTRY_COMPARE(m_documentsModel->fileCount(), 1);
    // In sight without scrolling, and saying what is on and where the rules are looked for.
    QQuickItem* strip = item("checksStrip");
    QVERIFY(strip->isVisible());
    QVERIFY(strip->mapToScene(QPointF(0, strip->height())).y() <= m_window->height());
    QVERIFY(!item("stripRulesSwitch")->property("checked").toBool());
    QCOMPARE(item("stripRulesFolder")->property("text").toString(),
             QStringLiteral("папка документа"));
    QCOMPARE(item("stripSchemaSet")->property("text").toString(),
             item("schemeSelectTitle")->property("title").toString());
    validate();
    QTRY_COMPARE(cards().size(), 1);
    QCOMPARE(labels(documentName).filter(QStringLiteral("Бизнес-правила")), QStringList());

    click(item("stripRulesSwitch"));
    QTRY_VERIFY(m_businessRules->enabled());
    QVERIFY(item("checkRulesSwitch")->property("checked").toBool());
    validate();
    QTRY_COMPARE(cards().size(), 1);
    const int broken = m_xmlComponent->currentReports().first().errorCount(QStringLiteral("rules"));
    QVERIFY(broken > 0);
    QTRY_VERIFY(labels(documentName).contains(QStringLiteral("Бизнес-правила %1").arg(broken)));
    screenshot(QStringLiteral("27-checks-strip"));

    // A folder of a long path, chosen from the strip: shortened, whole letters, nothing overlaps.
    const QString deep = m_documents.filePath(
        QStringLiteral("Очень длинное название папки с правилами/второй уровень вложенности/"
                       "третий уровень с модулями BREX проекта"));
    QVERIFY(QDir().mkpath(deep));
    m_dialogFolder = deep;
    click(item("stripRulesFolder"));
    QTRY_COMPARE(m_businessRules->folder(), deep);
    QQuickItem* folderText =
        findItems(item("stripRulesFolder"), QStringLiteral("folderText")).value(0);
    QVERIFY(folderText);
    QTRY_COMPARE(folderText->property("text").toString(), deep);
    QTRY_VERIFY(folderText->property("truncated").toBool());
    QQuickItem* rulesFolder = item("stripRulesFolder");
    QQuickItem* refs = item("stripRefs");
    QVERIFY(rulesFolder->mapToScene(QPointF(rulesFolder->width(), 0)).x() <=
            refs->mapToScene(QPointF()).x());
    QVERIFY(refs->mapToScene(QPointF(refs->width(), 0)).x() <=
            strip->mapToScene(QPointF(strip->width(), 0)).x());
    QVERIFY(item("rulesFolderButton")->property("description").toString().endsWith(deep));
    screenshot(QStringLiteral("28-checks-strip-long-folder"));

    // Off from the schema page: the strip shows it at once.
    clickNamed("chooseSchemasButton");
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("choice"));
    QQuickItem* choices = item("schemaChoicesFlick");
    choices->setProperty(
        "contentY", qMax(0.0, choices->property("contentHeight").toReal() - choices->height()));
    clickNamed("checkRulesSwitch");
    QTRY_VERIFY(!m_businessRules->enabled());
    QVERIFY(!item("stripRulesSwitch")->property("checked").toBool());
}

// Stopping a long run: the popup has counted the documents and told the time; the cards of the
// documents checked stay, the others say they were not checked and count neither as conforming
// nor as failing, one message tells how far the run got, and the results are saved as usual.
void TestWorkflow::stopKeepsTheCheckedCards()
{
    // Enough documents that the run is still going when the progress has been shown a few
    // times, twice a second, and the click comes; every tenth does not conform. The names sort as the run takes them.
    QStringList many;
    QSet<QString> failing;
    for (int i = 0; i < 6000; ++i) {
        const QString name = QStringLiteral("остановка %1.xml").arg(i, 4, 10, QLatin1Char('0'));
        const bool fails = i % 10 == 0;
        QVERIFY(QFile::copy(documentPath(fails ? QStringLiteral("04_element_out_of_order.xml")
                                               : QStringLiteral("01_descript_valid.xml")),
                            documentPath(name)));
        many.append(name);
        if (fails)
            failing.insert(name);
    }
    chooseDocuments(many);
    clickNamed("chooseDocumentsTitleButton");
    leaveShownDocuments(many.size());
    QTRY_COMPARE(m_documentsModel->fileCount(), many.size());
    QStringList runOrder;
    for (const QString& file : m_documentsModel->getFiles())
        runOrder.append(QFileInfo(file).fileName());
    const auto plain = [](QString text) {
        return text.replace(QChar(0xa0), QLatin1Char(' '));
    };

    QObject* progress = object("validationProgressPopup");
    auto* detail = progress->findChild<QQuickItem*>(QStringLiteral("progressDetail"));
    QVERIFY(detail);
    clickNamed("startValidationButton");
    QTRY_VERIFY(progress->property("opened").toBool());
    // Counted as the documents come, the time left told once a few have given a pace.
    const QRegularExpression counting(QStringLiteral(
        "^Проверено [1-9][0-9 ]* из 6 000 · прошло [0-9:]+( с)? · осталось ≈ [0-9:]+( с)?$"));
    QTRY_VERIFY2(counting.match(plain(detail->property("text").toString())).hasMatch(),
                 qPrintable(detail->property("text").toString()));
    QVERIFY(!detail->property("truncated").toBool());
    screenshot(QStringLiteral("08b-progress-counts"));
    click(progress->findChild<QQuickItem*>(QStringLiteral("progressCancelButton")));
    QTRY_VERIFY(!progress->property("visible").toBool());

    QObject* message = object("infoPopup");
    QTRY_VERIFY(message->property("opened").toBool());
    const QString said = plain(message->property("text").toString());
    const QRegularExpressionMatch stopped =
        QRegularExpression(QStringLiteral("^Проверка остановлена: проверено ([0-9 ]+) из 6 000$"))
            .match(said);
    QVERIFY2(stopped.hasMatch(), qPrintable(said));
    const int checked = stopped.captured(1).remove(QLatin1Char(' ')).toInt();
    QVERIFY2(checked > 0 && checked < many.size(), qPrintable(said));
    QTRY_COMPARE(item("leftStack")->property("page").toString(), QStringLiteral("results"));
    screenshot(QStringLiteral("08c-stopped-message"));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!message->property("visible").toBool());

    // Only the documents checked and found wanting count as failing; every document has a card.
    int failed = 0;
    for (int i = 0; i < checked; ++i)
        failed += failing.contains(runOrder.at(i)) ? 1 : 0;
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">%1</font><font color=\"#9e9e9e\">"
                                         "/6000)</font>")
                              .arg(failed));
    // In the order of the run, the documents checked come first and keep their verdicts.
    clickNamed("sortControl");
    QTRY_VERIFY(object("sortPopup")->property("opened").toBool());
    clickNamed("sortEntry_a-z");
    QTRY_VERIFY(!object("sortPopup")->property("visible").toBool());
    QTRY_COMPARE(cards().value(0) ? cards().value(0)->property("text").toString() : QString(),
                 runOrder.first());
    const QList<QQuickItem*> shown = cards();
    QVERIFY(shown.size() > 3);
    for (QQuickItem* name : shown) {
        const QString file = name->property("text").toString();
        const int at = runOrder.indexOf(file);
        QVERIFY2(at >= 0, qPrintable(file));
        QQuickItem* shownCard = card(file);
        const bool wasChecked = at < checked;
        QCOMPARE(findItems(shownCard, QStringLiteral("notCheckedLabel")).value(0)->isVisible(),
                 !wasChecked);
        QCOMPARE(shownCard->property("fileValid").toBool(), wasChecked && !failing.contains(file));
    }
    screenshot(QStringLiteral("08d-stopped-cards"));

    // The unchecked ones at the end of the run are there too, said to be not checked.
    QMetaObject::invokeMethod(item("resultsList"), "positionViewAtEnd");
    QTRY_VERIFY(!cards().isEmpty() &&
                cards().last()->property("text").toString() == runOrder.last());
    QVERIFY(
        findItems(card(runOrder.last()), QStringLiteral("notCheckedLabel")).value(0)->isVisible());

    // Saved as any results are.
    m_reportPath = documentPath(QStringLiteral("Остановленная проверка.xlsx"));
    clickNamed("saveReportButton");
    QTRY_VERIFY(m_xmlComponent->reportSaved());
    QVERIFY(QFileInfo(m_reportPath).size() > 0);
    QCOMPARE(m_xmlComponent->currentReports().size(), many.size());
}

// A document whose check backtracks in a schema pattern for far longer than anyone waits:
// "Отменить" takes the window back at once, the next check is not held up behind the first, and the
// document is reported as not checked when its time is up.
// A writer keeps the window open beside an editor: a document saved with a fault is checked
// again by itself, its card and its shown text change, and a note says so.
void TestWorkflow::changedDocumentIsCheckedAgain()
{
    const QString edited = documentPath(QStringLiteral("правка.xml"));
    QFile::remove(edited);
    QVERIFY(QFile::copy(documentPath(QStringLiteral("01_descript_valid.xml")), edited));
    chooseDocuments({"правка.xml", "03_pm_valid.xml"});
    clickNamed("chooseDocumentsTitleButton");
    leaveShownDocuments(2);
    QTRY_COMPARE(m_documentsModel->fileCount(), 2);
    validate();
    QTRY_COMPARE(cards().size(), 2);
    const QString allConform =
        QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font><font "
                       "color=\"#ef5350\">0</font><font color=\"#9e9e9e\">/2)</font>");
    QTRY_COMPARE(leftTitle(), allConform);
    auto* watch = item("stripWatchSwitch");
    QVERIFY(watch->property("checked").toBool());

    // The document is shown; the editor then saves it with an element out of order.
    click(card(QStringLiteral("правка.xml")));
    QTRY_VERIFY(item("textEditCol")->isVisible());
    auto* text = item("xmlTextEdit");
    const int linesBefore = text->property("lineCount").toInt();
    QFile source(documentPath(QStringLiteral("04_element_out_of_order.xml")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray faulty = source.readAll() + "\n<!-- правка -->\n";
    QFile target(edited);
    QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(target.write(faulty), qint64(faulty.size()));
    target.close();

    QObject* note = object("recheckSnackbar");
    QTRY_VERIFY_WITH_TIMEOUT(note->property("opened").toBool(), 20000);
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("Документ правка.xml изменён на диске и проверен заново"));
    QTRY_COMPARE(leftTitle(),
                 QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font><font "
                                "color=\"#ef5350\">1</font><font color=\"#9e9e9e\">/2)</font>"));
    QCOMPARE(cards().size(), 2);
    QVERIFY(text->property("lineCount").toInt() != linesBefore);
    QCOMPARE(text->property("filename").toString(), edited);
    screenshot(QStringLiteral("08d-rechecked"));

    // Turned off, it stays off for the next start too.
    click(watch);
    QTRY_VERIFY(!watch->property("checked").toBool());
    QCOMPARE(QSettings().value(QStringLiteral("window/watchChanges")).toBool(), false);
    click(watch);
    QTRY_VERIFY(watch->property("checked").toBool());
    QCOMPARE(QSettings().value(QStringLiteral("window/watchChanges")).toBool(), true);
}

void TestWorkflow::checkStuckInASchemaPattern()
{
    const QString schemas = m_documents.filePath(QStringLiteral("Схемы с ловушкой"));
    QVERIFY(QDir().mkpath(schemas));
    QVERIFY(QFile::copy(QStringLiteral(ZV_PROJECT_SOURCE_DIR
                                       "/tests/validation/fixtures/backtracking/backtracking.xsd"),
                        schemas + QStringLiteral("/backtracking.xsd")));
    const auto module = [this](const QString& name, const QByteArray& code) {
        QFile file(documentPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Some ten seconds of backtracking: long past the limit, and over soon after the test.
        file.write("<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/"
                   "XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"backtracking.xsd\">"
                   "<code>" +
                   code + "</code></dmodule>\n");
    };
    module(QStringLiteral("ловушка.xml"), QByteArray(38, 'a'));
    module(QStringLiteral("обычный.xml"), "aac");
    ValidationOptions options;
    options.grammarStoreDir = Settings::grammarCacheDir();
    options.loadSchemasAhead = true;
    options.timeLimitMs = 3000;
    m_xmlComponent->setValidationOptions(options);
    QVERIFY(m_schemasModel->cd(schemas, QStringLiteral("xsd")));
    // The window's own limit and set come back whatever happens here.
    const auto restore = qScopeGuard([this, options]() mutable {
        options.timeLimitMs = ValidationOptions().timeLimitMs;
        m_xmlComponent->setValidationOptions(options);
        m_schemasModel->cdToDefaultSchemaLocation();
    });

    chooseDocuments({QStringLiteral("ловушка.xml"), QStringLiteral("обычный.xml")});
    clickNamed("chooseDocumentsTitleButton");
    QObject* noSave = object("noSaveConfirmation");
    QObject* noCheck = object("noCheckConfirmation");
    QTRY_VERIFY(noSave->property("opened").toBool() || noCheck->property("opened").toBool() ||
                m_documentsModel->fileCount() == 2);
    if (noSave->property("opened").toBool())
        clickNamed("noSaveOpenButton");
    else if (noCheck->property("opened").toBool())
        clickNamed("noCheckOpenButton");
    QTRY_COMPARE(m_documentsModel->fileCount(), 2);

    QSignalSpy started(m_xmlComponent, &XmlComponent::validationStarted);
    QSignalSpy complete(m_xmlComponent, &XmlComponent::validationComplete);
    QObject* progress = object("validationProgressPopup");
    QTRY_VERIFY(item("startValidationButton")->isEnabled());
    clickNamed("startValidationButton");
    QTRY_VERIFY(progress->property("opened").toBool());
    QTRY_VERIFY(!DetachedWork::none()); // the check of the first document is under way
    auto* cancel = progress->findChild<QQuickItem*>(QStringLiteral("progressCancelButton"));
    QVERIFY(cancel);
    click(cancel);
    QTRY_VERIFY(!progress->property("visible").toBool());
    QVERIFY(complete.isEmpty());
    // Stopped at the first document: neither was checked.
    QObject* stopped = object("infoPopup");
    QTRY_VERIFY(stopped->property("opened").toBool());
    QCOMPARE(stopped->property("text").toString(),
             QStringLiteral("Проверка остановлена: проверено 0 из 2"));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!stopped->property("visible").toBool());

    // The new check meets the same document, and ends at its limit.
    clickNamed("startValidationButton");
    QCOMPARE(started.size(), 2);
    QVERIFY(complete.wait(60000));
    QTRY_VERIFY(!progress->property("visible").toBool());
    QTRY_COMPARE(item("leftStack")->property("page").toString(), QStringLiteral("results"));
    const QVector<FileValidationReport> reports = m_xmlComponent->currentReports();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.first().findings.first().getMsg(),
             QStringLiteral("Проверка документа прервана: она шла дольше 3 с"));
    QVERIFY(!reports.first().conforms());
    QVERIFY(reports.last().conforms());
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">1</font>"
                                         "<font color=\"#9e9e9e\">/2)</font>"));
}

// Modules of two issues in a tree of folders, checked in one run through a catalog that maps
// each issue's schema addresses to its own schemas; a file that is no catalog is refused.
void TestWorkflow::catalogOfTwoIssuesOverSubFolders()
{
    const QDir fixtures(QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/catalog"));
    const QString sets = m_documents.filePath(QStringLiteral("Каталог схем"));
    for (const char* file : {"catalog.xml", "broken.xml", "common/catalog.xml", "common/types.xsd",
                             "S1000D_4-1/descript.xsd", "S1000D_4-2/descript.xsd"}) {
        const QString target = sets + '/' + QLatin1String(file);
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(QFile::copy(fixtures.filePath(QLatin1String(file)), target));
    }
    const QString catalog = sets + QStringLiteral("/catalog.xml");
    const QString tree = m_documents.filePath(QStringLiteral("Два выпуска"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/4.1")));
    QVERIFY(QFile::copy(fixtures.filePath("docs/DMC-ISSUE42.xml"), tree + "/DMC-ISSUE42.xml"));
    QVERIFY(QFile::copy(fixtures.filePath("docs/DMC-ISSUE41.xml"), tree + "/4.1/DMC-ISSUE41.xml"));
    // Valid under the other issue's schema only.
    QFile issue42(fixtures.filePath("docs/DMC-ISSUE42.xml"));
    QVERIFY(issue42.open(QIODevice::ReadOnly));
    QFile wrong(tree + QStringLiteral("/4.1/DMC-WRONG.xml"));
    QVERIFY(wrong.open(QIODevice::WriteOnly));
    wrong.write(issue42.readAll().replace("S1000D_4-2", "S1000D_4-1"));
    wrong.close();
    QObject* confirmation = object("newSchemasConfirmation");
    const auto chooseCatalog = [&](const QString& file) {
        openSchemaChoice();
        m_dialogFiles = QStringList{file};
        clickNamed("catalogSchemasButton");
        if (m_xmlComponent->hasResults()) {
            QTRY_VERIFY(confirmation->property("opened").toBool());
            clickNamed("newSchemasChangeButton");
        }
    };

    // A file that is no catalog is told, and the default set stays.
    chooseCatalog(sets + QStringLiteral("/broken.xml"));
    QObject* message = object("infoPopup");
    QTRY_VERIFY(message->property("opened").toBool());
    QVERIFY2(message->property("text").toString().contains(
                 QStringLiteral("не удалось прочитать как каталог XML")),
             qPrintable(message->property("text").toString()));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!message->property("visible").toBool());
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(),
             QStringLiteral("Схемы данных по умолчанию"));
    QVERIFY(m_xmlComponent->schemaCatalog().isEmpty());
    QVERIFY(RememberedFolders::schemaCatalog().isEmpty());

    chooseCatalog(catalog);
    QTRY_COMPARE(item("schemeSelectTitle")->property("title").toString(),
                 QStringLiteral("Схемы по каталогу XML"));
    QCOMPARE(m_xmlComponent->schemaCatalog(), catalog);
    QCOMPARE(RememberedFolders::schemaCatalog(), catalog);
    QVERIFY(RememberedFolders::schemaFolder().isEmpty());
    QVERIFY(!message->property("visible").toBool());

    // The tree comes in with its sub-folders, each document named by its way from the top.
    dropFolderOverResults(tree);
    QObject* question = object("subFoldersQuestion");
    QTRY_VERIFY(question->property("opened").toBool());
    QVERIFY(question->property("text").toString().contains(tree));
    screenshot(QStringLiteral("25-sub-folder-question"));
    clickNamed("subFoldersIncludeButton");
    QTRY_COMPARE(m_documentsModel->fileCount(), 3);
    QVERIFY(RememberedFolders::includeSubFolders());
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы (3)"));

    validate();
    QTRY_COMPARE(cards().size(), 3);
    const QList<QPair<QString, bool>> verdicts = {
        {"DMC-ISSUE42.xml", true}, {"4.1/DMC-ISSUE41.xml", true}, {"4.1/DMC-WRONG.xml", false}};
    for (const auto& [name, valid] : verdicts)
        QCOMPARE(card(name)->property("fileValid").toBool(), valid);
    // Each issue mapped by the catalog: the run has nothing to say of issues mixed up.
    QVERIFY(m_xmlComponent->runFindings().isEmpty());

    // The schema shown beside a document is the one its issue's address led to.
    QQuickItem* issue41 = card(QStringLiteral("4.1/DMC-ISSUE41.xml"));
    click(issue41, QPointF(issue41->width() / 2, 20));
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    QCOMPARE(item("schemaAddressIndicator")->property("text").toString(),
             sets + QStringLiteral("/S1000D_4-1/descript.xsd"));
    screenshot(QStringLiteral("26-catalog-two-issues"));

    // Back to the default set, which forgets the catalog for the next start.
    openSchemaChoice();
    clickNamed("defaultSchemasButton");
    QTRY_VERIFY(confirmation->property("opened").toBool());
    clickNamed("newSchemasChangeButton");
    QTRY_COMPARE(item("schemeSelectTitle")->property("title").toString(),
                 QStringLiteral("Схемы данных по умолчанию"));
    QVERIFY(m_xmlComponent->schemaCatalog().isEmpty());
    QVERIFY(RememberedFolders::schemaCatalog().isEmpty());
}

int main(int argc, char** argv)
{
    LoopbackSchemaServer::pointSchemaHostAtLoopback(argv);
    // Screenshots for people are taken with the real renderer where the machine has one.
    if (!qEnvironmentVariableIsSet("ZV_SCREENSHOT_DIR"))
        qputenv("QT_QUICK_BACKEND", "software");
    int status = 0;
    {
        QApplication app(argc, argv);
        TestWorkflow test;
        status = QTest::qExec(&test, argc, argv);
    }
    return DetachedWork::endProcessIfBusy(status);
}

#include "tst_workflow.moc"

// A document deleted after its check is said to be missing and leaves nothing of another on
// screen; a long name is shortened in the title and never pushes the panes out of the window.
void TestWorkflow::documentsThatCannotBeShownAndLongNames()
{
    QObject* progress = object("validationProgressPopup");
    QTRY_VERIFY_WITH_TIMEOUT(!progress->property("visible").toBool(), 30000);
    const QString longName = QString(116, QChar(0x044f)) + QStringLiteral(".xml");
    QVERIFY(QFile::copy(documentPath(QStringLiteral("04_element_out_of_order.xml")),
                        documentPath(longName)));
    QVERIFY(QFile::copy(documentPath(QStringLiteral("06_bad_enumeration.xml")),
                        documentPath(QStringLiteral("удалённый.xml"))));
    chooseDocuments({"01_descript_valid.xml", "удалённый.xml", longName});
    clickNamed("chooseDocumentsTitleButton");
    QObject* noSave = object("noSaveConfirmation");
    QObject* noCheck = object("noCheckConfirmation");
    QTRY_VERIFY(noSave->property("opened").toBool() || noCheck->property("opened").toBool() ||
                m_documentsModel->fileCount() == 3);
    if (noSave->property("opened").toBool())
        clickNamed("noSaveOpenButton");
    else if (noCheck->property("opened").toBool())
        clickNamed("noCheckOpenButton");
    QTRY_COMPARE(m_documentsModel->fileCount(), 3);
    validate();
    QTRY_COMPARE(cards().size(), 3);

    QQuickItem* valid = card(QStringLiteral("01_descript_valid.xml"));
    click(valid, QPointF(valid->width() / 2, 20));
    QTRY_COMPARE(item("textEditTitleBar")->property("title").toString(),
                 QStringLiteral("01_descript_valid.xml"));

    const QString deleted = documentPath(QStringLiteral("удалённый.xml"));
    QVERIFY(QFile::remove(deleted));
    QQuickItem* gone = card(QStringLiteral("удалённый.xml"));
    click(findItems(gone, QStringLiteral("expandButton")).value(0));
    QTRY_VERIFY(!findItems(gone, QStringLiteral("diagnosticMouseArea")).isEmpty());
    QQuickItem* diagnostic = findItems(gone, QStringLiteral("diagnosticMouseArea")).first();
    click(diagnostic);
    QObject* message = object("infoPopup");
    QTRY_VERIFY(message->property("opened").toBool());
    QCOMPARE(message->property("text").toString(),
             QStringLiteral("Не удалось открыть файл %1.").arg(deleted));
    QVERIFY(!item("textEditCol")->isVisible());
    screenshot(QStringLiteral("15-document-gone"));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!message->property("visible").toBool());

    QQuickItem* longCard = card(longName);
    click(findItems(longCard, QStringLiteral("expandButton")).value(0));
    QTRY_VERIFY(!findItems(longCard, QStringLiteral("diagnosticMouseArea")).isEmpty());
    diagnostic = findItems(longCard, QStringLiteral("diagnosticMouseArea")).first();
    click(diagnostic);
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), 18);
    QQuickItem* title = findItems(item("textEditTitleBar"), QStringLiteral("paneTitle")).value(0);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), longName);
    QTRY_VERIFY(title->property("truncated").toBool());
    // Everything of the right column stays inside the window.
    for (const char* name : {"chooseSchemasButton", "proportionButton", "rightSplit"}) {
        QQuickItem* shown = item(name);
        const qreal right = shown->mapToScene(QPointF(shown->width(), 0)).x();
        QVERIFY2(right <= m_window->width(), name);
    }
    screenshot(QStringLiteral("16-long-name"));
}

// Documentation folders name their modules .XML: a folder of them is opened and checked.
void TestWorkflow::upperCaseSuffixes()
{
    const QString folder = m_documents.filePath(QStringLiteral("CSDB"));
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = {"DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_001-00_RU-RU.XML",
                               "DMC-S1000DBIKE-AAA-D00-00-00-00AA-042A-A_001-00_RU-RU.XML",
                               "PMC-S1000DBIKE-C3002-00001-00_001-00_RU-RU.Xml"};
    const QStringList samples = {"01_descript_valid.xml", "06_bad_enumeration.xml",
                                 "03_pm_valid.xml"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(QFile::copy(documentPath(samples.at(i)), folder + '/' + names.at(i)));

    dropFolderOverResults(folder);
    QTRY_COMPARE(m_documentsModel->fileCount(), 3);
    QVERIFY(!object("infoPopup")->property("visible").toBool());

    validate();
    QTRY_COMPARE(cards().size(), 3);
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">1</font><font color=\"#9e9e9e\">"
                                         "/3)</font>"));
    screenshot(QStringLiteral("17-upper-case-suffixes"));
}

// Names are data: markup in them is shown as written. Entries of a folder that are not
// documents are named once when it is opened.
void TestWorkflow::markupInNamesAndSkippedEntries()
{
    const QString folder = m_documents.filePath(QStringLiteral("Разметка"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/папка.xml")));
    QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/канал.xml")).constData(), 0600),
             0);
    const QString heading = QStringLiteral("<h1>Заголовок.xml");
    const QString image = QStringLiteral("<img src=x width=\"3000\">.xml");
    QVERIFY(
        QFile::copy(documentPath(QStringLiteral("01_descript_valid.xml")), folder + '/' + heading));
    QVERIFY(QFile::copy(documentPath(QStringLiteral("04_element_out_of_order.xml")),
                        folder + '/' + image));

    dropFolderOverResults(folder);
    // The folder named like a document is a sub-folder: left out, it is told with the rest.
    QTRY_VERIFY(object("subFoldersQuestion")->property("opened").toBool());
    clickNamed("subFoldersExcludeButton");
    QTRY_COMPARE(m_documentsModel->fileCount(), 2);
    QVERIFY(!RememberedFolders::includeSubFolders());

    QObject* message = object("infoPopup");
    QTRY_VERIFY(message->property("opened").toBool());
    const QString told = message->property("text").toString();
    QCOMPARE(told.count(QStringLiteral("папка.xml")), 1);
    QCOMPARE(told.count(QStringLiteral("канал.xml")), 1);
    screenshot(QStringLiteral("18-skipped-entries"));
    clickNamed("singleActionButton");
    QTRY_VERIFY(!message->property("visible").toBool());

    // Rows of the folder shown before go with the next pass of deferred deletions.
    QTRY_COMPARE(findItems(item("documentListPane"), QStringLiteral("fileName")).size(), 2);
    const QList<QQuickItem*> names =
        findItems(item("documentListPane"), QStringLiteral("fileName"));
    for (QQuickItem* name : names) {
        QVERIFY2(name->implicitHeight() < 40 && name->implicitWidth() < 400,
                 qPrintable(name->property("text").toString()));
    }
    validate();
    QTRY_COMPARE(cards().size(), 2);
    for (const QString& name : {heading, image}) {
        QQuickItem* shown = findItems(card(name), QStringLiteral("cardFileName")).value(0);
        QVERIFY(shown);
        QVERIFY2(shown->implicitHeight() < 40 && shown->implicitWidth() < 400, qPrintable(name));
    }
    QQuickItem* imageCard = card(image);
    click(findItems(imageCard, QStringLiteral("expandButton")).value(0));
    QTRY_VERIFY(!findItems(imageCard, QStringLiteral("diagnosticMouseArea")).isEmpty());
    QQuickItem* diagnostic = findItems(imageCard, QStringLiteral("diagnosticMouseArea")).first();
    click(diagnostic);
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QQuickItem* title = findItems(item("textEditTitleBar"), QStringLiteral("paneTitle")).value(0);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), image);
    QVERIFY(title->implicitWidth() < 400);
    screenshot(QStringLiteral("19-markup-names"));
}

// The rules switched on beside the schema set, a folder of BREX files chosen; a finding of a
// rule is listed in its document's card after the schema diagnostics, and a click on it opens
// the document at its line and the BREX at the rule.
void TestWorkflow::businessRuleFindingOpensItsRule()
{
    QTemporaryDir rules;
    const QString brexPath =
        rules.filePath(QStringLiteral("DMC-ZVDEMO-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"));
    QFile brex(brexPath);
    QVERIFY(brex.open(QIODevice::WriteOnly));
    brex.write(oneRuleBrex());
    brex.close();
    const int ruleLine = 7;

    const QString folder = m_documents.filePath(QStringLiteral("Правила"));
    QVERIFY(QDir().mkpath(folder));
    QFile sample(documentPath(QStringLiteral("01_descript_valid.xml")));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QByteArray document = sample.readAll();
    document.replace("<dmStatus issueType=\"new\">",
                     "<dmStatus issueType=\"new\"><brexDmRef><dmRef><dmRefIdent><dmCode "
                     "modelIdentCode=\"ZVDEMO\" systemDiffCode=\"A\" systemCode=\"00\" "
                     "subSystemCode=\"0\" subSubSystemCode=\"0\" assyCode=\"00\" "
                     "disassyCode=\"00\" disassyCodeVariant=\"A\" infoCode=\"022\" "
                     "infoCodeVariant=\"A\" itemLocationCode=\"D\"/></dmRefIdent></dmRef>"
                     "</brexDmRef>");
    const QString documentName = QStringLiteral("Модуль с правилами.xml");
    QFile written(folder + '/' + documentName);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(document);
    written.close();
    const int titleLine = document.left(document.indexOf("<title>")).count('\n') + 1;

    // Beside the schema set: the switch, then the folder.
    switchCheckOn(m_businessRules, "checkRulesSwitch", "rulesFolderButton", rules.path());
    // Both are there at the next start.
    QVERIFY(QSettings().value(QStringLiteral("checks/businessRules")).toBool());
    QCOMPARE(RememberedFolders::checkFolder(QStringLiteral("businessRules")), rules.path());
    screenshot(QStringLiteral("20-business-rules-choice"));

    dropFolderOverResults(folder);
    QTRY_COMPARE(m_documentsModel->fileCount(), 1);

    validate();
    QTRY_COMPARE(cards().size(), 1);
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">1</font><font color=\"#9e9e9e\">"
                                         "/1)</font>"));
    const QString setTitle = item("schemeSelectTitle")->property("title").toString();
    const FileValidationReport& report = m_xmlComponent->currentReports().first();
    QCOMPARE(report.checkRun(QStringLiteral("rules"))->sources, QStringList{brexPath});
    const int findings = report.errorCount(QStringLiteral("rules"));
    QVERIFY(findings > 0);
    QQuickItem* found = card(documentName);
    QCOMPARE(found->property("errorCount").toInt(), report.errorCount());
    QVERIFY(!found->property("fileValid").toBool());
    // The card names the checks that failed.
    QStringList labels;
    for (QQuickItem* label : findItems(found, QStringLiteral("checkLabel")))
        labels << label->property("text").toString();
    QVERIFY2(labels.contains(QStringLiteral("Бизнес-правила %1").arg(findings)),
             qPrintable(labels.join(QLatin1Char(','))));

    click(findItems(found, QStringLiteral("expandButton")).value(0));
    // Each check's findings under a heading of their own.
    const bool schemaFindings =
        std::any_of(report.findings.cbegin(), report.findings.cend(),
                    [](const Finding& f) { return f.getCheck() == QLatin1String("schema"); });
    const int headings = schemaFindings ? 2 : 1;
    QTRY_COMPARE(findItems(found, QStringLiteral("diagnosticText")).size(),
                 report.findings.size() + headings);
    const QList<QQuickItem*> texts = findItems(found, QStringLiteral("diagnosticText"));
    QList<QQuickItem*> ruleRows;
    for (QQuickItem* text : texts) {
        if (text->property("text").toString().startsWith(QStringLiteral("[ZV-7] ")))
            ruleRows.append(text->parentItem());
    }
    QCOMPARE(ruleRows.size(), findings);
    std::sort(ruleRows.begin(), ruleRows.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    // Under the schema diagnostics.
    for (QQuickItem* text : texts) {
        if (!text->property("text").toString().startsWith(QStringLiteral("[ZV-7] ")))
            QVERIFY(text->mapToScene(QPointF()).y() < ruleRows.first()->mapToScene(QPointF()).y());
    }
    QQuickItem* first = ruleRows.first();
    QCOMPARE(findItems(first, QStringLiteral("diagnosticLine")).value(0)->property("text"),
             QVariant(QStringLiteral("Строка %1: ").arg(titleLine)));
    QCOMPARE(findItems(first, QStringLiteral("diagnosticText")).value(0)->property("text"),
             QVariant(QStringLiteral("[ZV-7] Пункты без заголовков")));

    clickDiagnostic(first);
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QCOMPARE(item("textEditTitleBar")->property("title").toString(), documentName);
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), titleLine);
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    QCOMPARE(item("schemaAddressIndicator")->property("text").toString(), brexPath);
    QTRY_COMPARE(item("schemaTextEdit")->property("markedLine").toInt(), ruleLine);
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(),
             QStringLiteral("Бизнес-правила (BREX)"));
    screenshot(QStringLiteral("21-business-rule-finding"));

    // A schema diagnostic of the same card brings the schema and the set's name back.
    QQuickItem* schemaRow = nullptr;
    for (QQuickItem* text : texts) {
        if (!text->property("text").toString().startsWith(QStringLiteral("[ZV-7] ")) &&
            !text->parentItem()->property("heading").toBool())
            schemaRow = text->parentItem();
    }
    QVERIFY(schemaRow);
    click(findItems(schemaRow, QStringLiteral("diagnosticMouseArea")).value(0));
    QTRY_VERIFY(item("schemaAddressIndicator")->property("text").toString().endsWith(".xsd"));
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(), setTitle);

    m_businessRules->setEnabled(false);
    m_businessRules->setFolder(QString());
}

// With the references checked, a module referred to that is neither beside the document nor in
// the chosen folder is a finding of the document's card; clicking it shows the referring line,
// and the schema pane shows the document's own schema, never what it showed before.
void TestWorkflow::referenceFindingOpensItsLine()
{
    const auto dmRef = [](const char* infoCode) {
        return QByteArray("<dmRef><dmRefIdent><dmCode modelIdentCode=\"ZVDEMO\" "
                          "systemDiffCode=\"A\" systemCode=\"21\" subSystemCode=\"1\" "
                          "subSubSystemCode=\"0\" assyCode=\"00\" disassyCode=\"00\" "
                          "disassyCodeVariant=\"A\" infoCode=\"") +
               infoCode + "\" infoCodeVariant=\"A\" itemLocationCode=\"A\"/></dmRefIdent></dmRef>";
    };
    QFile sample(documentPath(QStringLiteral("01_descript_valid.xml")));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray valid = sample.readAll();
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };

    // The module 520 lies only in the reference folder; 720 is nowhere.
    const QString library = m_documents.filePath(QStringLiteral("Справочные модули"));
    const QString folder = m_documents.filePath(QStringLiteral("Ссылки"));
    QVERIFY(QDir().mkpath(library) && QDir().mkpath(folder));
    QVERIFY(write(library + QStringLiteral("/Справочный.xml"),
                  QByteArray(valid).replace("infoCode=\"040\"", "infoCode=\"520\"")));
    QByteArray document = valid;
    document.replace("<para>Система", "<para>См. " + dmRef("520") + ". Система");
    document.replace("<para>В состав", "<para>См. " + dmRef("720") + ". В состав");
    const QString documentName = QStringLiteral("Модуль со ссылками.xml");
    QVERIFY(write(folder + '/' + documentName, document));
    const int refLine = document.left(document.indexOf("infoCode=\"720\"")).count('\n') + 1;
    // The same reference from a document whose schema is not in the set: nothing of a schema
    // can be shown for it.
    const QString strayName = QStringLiteral("Чужая схема.xml");
    QVERIFY(write(folder + '/' + strayName,
                  QByteArray(document).replace("\"descript.xsd\"", "\"nosuch.xsd\"")));
    const QString missing = QStringLiteral("[ref-dm] Ссылка на модуль данных "
                                           "DMC-ZVDEMO-A-21-10-00-00A-720A-A: модуль не найден");
    // The steps after this one check the schema only, whatever becomes of this one.
    const auto off = qScopeGuard([this] {
        m_references->setEnabled(false);
        m_references->setFolder(QString());
    });

    switchCheckOn(m_references, "checkRefsSwitch", "refsFolderButton", library);
    QVERIFY(item("refsFolderButton")->property("description").toString().endsWith(library));
    // Remembered for the next start, apart from the business rules, which stay off.
    QVERIFY(QSettings().value(QStringLiteral("checks/references")).toBool());
    QCOMPARE(RememberedFolders::checkFolder(QStringLiteral("references")), library);
    QVERIFY(!m_businessRules->enabled());
    QVERIFY(!item("rulesFolderButton")->isEnabled());
    screenshot(QStringLiteral("22-references-choice"));

    dropFolderOverResults(folder);
    QTRY_COMPARE(m_documentsModel->fileCount(), 2);
    validate();
    QTRY_COMPARE(cards().size(), 2);
    const QString setTitle = item("schemeSelectTitle")->property("title").toString();
    const QVector<FileValidationReport>& reports = m_xmlComponent->currentReports();
    const auto found = std::find_if(reports.cbegin(), reports.cend(), [&](const auto& report) {
        return report.filename.endsWith(documentName);
    });
    QVERIFY(found != reports.cend());
    // The schema has nothing against the document; the reference to 520 is found in the folder.
    QCOMPARE(found->status(QStringLiteral("schema")), FileValidationReport::Status::Pass);
    QCOMPARE(found->status(QStringLiteral("refs")), FileValidationReport::Status::Fail);
    QCOMPARE(found->findings.size(), 1);
    QQuickItem* documentCard = card(documentName);
    QCOMPARE(documentCard->property("errorCount").toInt(), 1);
    QVERIFY(!documentCard->property("fileValid").toBool());
    const QList<QQuickItem*> labels = findItems(documentCard, QStringLiteral("checkLabel"));
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->property("text").toString(), QStringLiteral("Ссылки 1"));
    QCOMPARE(leftTitle(), QStringLiteral("Электронные документы <font color=\"#9e9e9e\">(</font>"
                                         "<font color=\"#ef5350\">2</font><font color=\"#9e9e9e\">"
                                         "/2)</font>"));

    // The finding under the heading of its check; no row claims the document conforms.
    click(findItems(documentCard, QStringLiteral("expandButton")).value(0));
    QTRY_COMPARE(findItems(documentCard, QStringLiteral("diagnosticText")).size(), 2);
    QList<QQuickItem*> texts = findItems(documentCard, QStringLiteral("diagnosticText"));
    std::sort(texts.begin(), texts.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QCOMPARE(texts.at(0)->property("text").toString(), QStringLiteral("Ссылки: ошибок 1"));
    QCOMPARE(texts.at(1)->property("text").toString(), missing);
    QQuickItem* findingRow = texts.at(1)->parentItem();
    QCOMPARE(findItems(findingRow, QStringLiteral("diagnosticLine")).value(0)->property("text"),
             QVariant(QStringLiteral("Строка %1: ").arg(refLine)));

    clickDiagnostic(findingRow);
    QTRY_VERIFY(item("textEditCol")->isVisible());
    QCOMPARE(item("textEditTitleBar")->property("title").toString(), documentName);
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), refLine);
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("text"));
    QVERIFY(item("schemaAddressIndicator")
                ->property("text")
                .toString()
                .endsWith(QStringLiteral("/descript.xsd")));
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(), setTitle);
    QCOMPARE(item("schemaTextEdit")->property("markedLine").toInt(), -1);
    screenshot(QStringLiteral("23-reference-finding"));

    // The chosen finding opens in the user's editor at its line: a script stands in for the
    // editor and writes down what it was given.
    auto* editor =
        m_engine->rootContext()->contextProperty("editorLauncher").value<EditorLauncher*>();
    QVERIFY(editor);
    const QString script = m_documents.filePath(QStringLiteral("editor.sh"));
    const QString given = m_documents.filePath(QStringLiteral("editor-arguments.txt"));
    QVERIFY(write(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ZV_EDITOR_OUT.tmp\"\n"
                          "mv \"$ZV_EDITOR_OUT.tmp\" \"$ZV_EDITOR_OUT\"\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("ZV_EDITOR_OUT", QFile::encodeName(given));
    const auto noEditor = qScopeGuard([editor] { editor->setCommand(QString()); });
    click(findItems(findingRow, QStringLiteral("chooseEditor")).value(0));
    QQuickItem* commandField = item("editorCommandField");
    QTRY_VERIFY(commandField->isVisible());
    commandField->setProperty("text", QStringLiteral("\"%1\" +%l %f").arg(script));
    screenshot(QStringLiteral("23a-editor-command"));
    click(item("editorCommandSave"));
    QTRY_VERIFY(!commandField->isVisible());
    QCOMPARE(editor->command(), QStringLiteral("\"%1\" +%l %f").arg(script));
    click(findItems(findingRow, QStringLiteral("openInEditor")).value(0));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given), 20000);
    QFile arguments(given);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("+%1").arg(refLine), folder + '/' + documentName}));

    // The other document's finding: its schema is only a name, and descript.xsd must not stay
    // in the pane as if it were that document's.
    QQuickItem* strayCard = card(strayName);
    click(findItems(strayCard, QStringLiteral("expandButton")).value(0));
    // The schema's finding and the reference's, each under the heading of its check.
    QTRY_COMPARE(findItems(strayCard, QStringLiteral("diagnosticText")).size(), 4);
    QQuickItem* strayFinding = nullptr;
    for (QQuickItem* text : findItems(strayCard, QStringLiteral("diagnosticText"))) {
        if (text->property("text").toString() == missing)
            strayFinding = text->parentItem();
    }
    QVERIFY(strayFinding);
    clickDiagnostic(strayFinding);
    QTRY_COMPARE(item("textEditTitleBar")->property("title").toString(), strayName);
    QCOMPARE(item("xmlTextEdit")->property("markedLine").toInt(), refLine);
    QTRY_COMPARE(item("schemasStack")->property("page").toString(), QStringLiteral("schemas"));
    QCOMPARE(item("schemeSelectTitle")->property("title").toString(), setTitle);
    screenshot(QStringLiteral("24-reference-finding-without-schema"));
}
