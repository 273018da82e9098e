#include "app/BackendSetup.h"
#include "results/ValidationErrorModel.h"
#include "validation/FileValidationReport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// What the scene tests need from the back end: result models filled with reports of their
// choosing, and text files of a given length or content.
class SceneFixtures : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QObject* newResultModel()
    {
        auto* model = new ValidationErrorModel(this);
        model->setCheckKinds({CheckKind::schema(),
                              {QStringLiteral("rules"),
                               QStringLiteral("Бизнес-правила"),
                               QStringLiteral("нарушений бизнес-правил"),
                               QStringLiteral("бизнес-правилам"),
                               {}},
                              {QStringLiteral("refs"),
                               QStringLiteral("Ссылки"),
                               QStringLiteral("неразрешённых ссылок"),
                               QStringLiteral("проверке ссылок"),
                               {}}});
        return model;
    }

    // A document the schema has nothing against, with two broken business rules and a
    // reference that leads nowhere.
    Q_INVOKABLE void addReportOfThreeChecks(QObject* model, const QString& name)
    {
        FileValidationReport report(QStringLiteral("/docs/") + name, QVector<Finding>(), false,
                                    QStringLiteral("pm.xsd"));
        const QString rules = QStringLiteral("rules");
        const QString refs = QStringLiteral("refs");
        report.addFindings(rules, {Finding(rules, QStringLiteral("BR-1"), Finding::Error, 3, 0,
                                           QStringLiteral("Первое правило")),
                                   Finding(rules, QStringLiteral("BR-2"), Finding::Error, 4, 0,
                                           QStringLiteral("Второе правило"))});
        report.addFindings(refs, {Finding(refs, QStringLiteral("ref-dm"), Finding::Error, 5, 2,
                                          QStringLiteral("Модуль не найден"))});
        qobject_cast<ValidationErrorModel*>(model)->appendErrors(report);
    }

    Q_INVOKABLE void addReport(QObject* model, const QString& name, int errorCount,
                               bool structureError)
    {
        QVector<Finding> errors;
        for (int i = 0; i < errorCount; ++i)
            errors.append(Finding(name, QStringLiteral("Ошибка %1").arg(i + 1)));
        qobject_cast<ValidationErrorModel*>(model)->appendErrors(FileValidationReport(
            QStringLiteral("/docs/") + name, errors, structureError, QStringLiteral("pm.xsd")));
    }

    // A document of the given outcome: "broken" (no well-formed XML, with errors of the schema
    // check), "no schema found", "no schema needed" (an object that names none and need not),
    // "schema", "rules" or "refs" (errors of that check, the other checks passed) or
    // "conforming".
    Q_INVOKABLE void addOutcome(QObject* model, const QString& name, const QString& outcome,
                                int errors)
    {
        const QString path = QStringLiteral("/docs/") + name;
        FileValidationReport report;
        report.filename = path;
        if (outcome == QLatin1String("no schema found")) {
            report = FileValidationReport(path, QStringLiteral("Не удалось найти схему pm.xsd"),
                                          false, QStringLiteral("pm.xsd"));
        } else if (outcome == QLatin1String("no schema needed")) {
            report.addCheck(CheckKind::schema().id, QStringLiteral("схема не указана"))
                .notApplicable = true;
        } else {
            report.xmlStructureError = outcome == QLatin1String("broken");
            report.schema = QStringLiteral("pm.xsd");
            const bool schemaFails = outcome == QLatin1String("schema") || report.xmlStructureError;
            for (const QString& check :
                 {CheckKind::schema().id, QStringLiteral("rules"), QStringLiteral("refs")}) {
                QVector<Finding> found;
                const bool failing =
                    check == outcome || (schemaFails && check == CheckKind::schema().id);
                for (int i = 0; failing && i < errors; ++i)
                    found.append(Finding(check, QStringLiteral("E"), Finding::Error,
                                         uint64_t(i + 1), 1,
                                         QStringLiteral("Ошибка %1").arg(i + 1)));
                report.addFindings(check, found);
                // A document that is no well-formed XML is read by no other check.
                if (report.xmlStructureError)
                    break;
            }
        }
        qobject_cast<ValidationErrorModel*>(model)->appendErrors(report);
    }

    // A conforming document that still has a warning, as a document whose own schema hint was
    // not followed has.
    Q_INVOKABLE void addConformingWithWarning(QObject* model, const QString& name)
    {
        FileValidationReport report(
            QStringLiteral("/docs/") + name,
            {Finding(name, QStringLiteral("Указание схемы x.xsd не использовано"),
                     Finding::Warning)},
            false, QStringLiteral("pm.xsd"));
        qobject_cast<ValidationErrorModel*>(model)->appendErrors(report);
    }

    // A diagnostic put into Russian, its parser's text kept, at a declaration of an included
    // schema file; then one of the program's own, found nowhere in the schema.
    Q_INVOKABLE void addTranslatedReport(QObject* model, const QString& name)
    {
        Finding translated(name, QStringLiteral("Нет обязательного атрибута «infoCode»"),
                           Finding::Error, QStringLiteral("missing required attribute 'infoCode'"));
        translated.setRelated(
            {QStringLiteral("/schemas/parts/common.xsd"), 12, Finding::Role::Declaration});
        qobject_cast<ValidationErrorModel*>(model)->appendErrors(FileValidationReport(
            QStringLiteral("/docs/") + name,
            {translated, Finding(name, QStringLiteral("Не удалось открыть файл"))}, false,
            QStringLiteral("/schemas/pm.xsd")));
    }

    Q_INVOKABLE QString writeText(const QString& name, const QString& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return path;
    }

    Q_INVOKABLE QString writeLines(int count)
    {
        const QString path = m_dir.filePath(QStringLiteral("lines%1.xml").arg(count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < count; ++i)
            file.write(i + 1 < count ? "<line/>\n" : "<line/>");
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// The scene's components import the program's registered types, as they do in the program.
class SceneSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        registerSceneTypes();
        // Text is measured in the program's own fonts, as the window measures it.
        loadBundledFonts();
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), &m_fixtures);
    }

private:
    SceneFixtures m_fixtures;
};

QUICK_TEST_MAIN_WITH_SETUP(scene, SceneSetup)

#include "tst_scene.moc"
