#include "DocumentCheck.h"

#include "CheckKind.h"
#include "DiagnosticRule.h"
#include "DiagnosticTranslator.h"
#include "DocumentRules.h"
#include "EncodingDeclaration.h"
#include "IssueMismatch.h"
#include "RegularFile.h"
#include "SchemaCatalog.h"
#include "SchemaLocationAttribute.h"
#include "XercesSchemaLocationReader.h"
#include "XmlSchemaValidator.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QXmlStreamReader>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

using namespace xercesc;

namespace {

bool isModule(const QStringRef& element)
{
    return element == QLatin1String("dmodule") || element == QLatin1String("pm");
}

// Runs one step of a document's check and turns any failure that escapes it into a
// message: Xerces raises its own exception types, which do not derive from std::exception.
template<typename Step> std::optional<QString> failureOf(Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (const XMLException& e) {
        return DiagnosticTranslator::translate(XStr(e.getMessage()).q_str());
    } catch (const OutOfMemoryException&) {
        return QStringLiteral("недостаточно памяти");
    } catch (const SAXException& e) {
        return DiagnosticTranslator::translate(XStr(e.getMessage()).q_str());
    } catch (const DOMException& e) {
        return DiagnosticTranslator::translate(XStr(e.getMessage()).q_str());
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
    return std::nullopt;
}

const QString& notReadText()
{
    static const QString text = QStringLiteral("документ не прочитан");
    return text;
}

} // namespace

DocumentOutcome DocumentCheck::run(const QString& filename, const Context& context)
{
    DocumentOutcome outcome = checkDocument(filename, context);
    outcome.report.limitFindings(context.findingsPerRule);
    return outcome;
}

DocumentOutcome DocumentCheck::checkDocument(const QString& filename, const Context& context)
{
    DocumentOutcome outcome =
        context.checkSchema ? validateFile(filename, context) : readableOnly(filename);
    FileValidationReport& report = outcome.report;
    const QString& schemaId = CheckKind::schema().id;
    if (context.checkSchema &&
        (report.xmlStructureError ||
         std::any_of(report.findings.cbegin(), report.findings.cend(), [](const Finding& finding) {
             return DiagnosticRule::leavesDocumentUnchecked(finding.getRule());
         })))
        report.addCheck(schemaId, outcome.summary);
    if (!context.rules)
        return outcome;
    // Rules need a document that can be read; the reasons one cannot are already reported.
    if (report.xmlStructureError ||
        std::any_of(report.findings.cbegin(), report.findings.cend(), [](const Finding& e) {
            return e.getRule() == QLatin1String(DiagnosticRule::fileUnreadable) ||
                   e.getRule() == QLatin1String(DiagnosticRule::checkFailed) ||
                   e.getRule() == QLatin1String(DiagnosticRule::xmlStructure);
        })) {
        context.rules->notChecked(notReadText(), report);
        return outcome;
    }
    if (const auto failure = failureOf(
            [&] { context.rules->check(filename, QFileInfo(report.schema).fileName(), report); }))
        context.rules->failed(*failure, report);
    return outcome;
}

DocumentOutcome DocumentCheck::validateFile(const QString& filename, const Context& context)
{
    const QFileInfo info(filename);
    const QString name = info.fileName();
    DocumentOutcome outcome;
    QTextStream summary(&outcome.summary, QIODevice::ReadWrite);

    if (!info.exists() || !info.isReadable()) {
        outcome.report =
            FileValidationReport(filename, QStringLiteral("Не удалось открыть файл"), false);
        outcome.report.setRule(DiagnosticRule::fileUnreadable);
        summary << QStringLiteral("Не удалось открыть файл ") << filename;
        summary.flush();
        return outcome;
    }

    // A pipe or a device would stop the run: the parser would wait on it for ever.
    const QString kind = RegularFile::kindOf(filename);
    if (!kind.isEmpty()) {
        const QString why = QStringLiteral("это не обычный файл, а %1").arg(kind);
        outcome.report = FileValidationReport(
            filename, QStringLiteral("Не удалось открыть файл: %1").arg(why), false);
        outcome.report.setRule(DiagnosticRule::fileUnreadable);
        summary << QStringLiteral("Не удалось открыть файл ") << filename << ": " << why;
        summary.flush();
        return outcome;
    }

    // Read by Xerces, such a declaration would end the program (EncodingDeclaration).
    QFile head;
    if (RegularFile::open(head, filename) &&
        EncodingDeclaration::isUnsafe(head.read(EncodingDeclaration::headSize))) {
        outcome.report = FileValidationReport(
            filename,
            QStringLiteral("Недопустимое имя кодировки в XML-объявлении: в нём есть символы вне "
                           "ASCII, или объявление не заканчивается"),
            true);
        outcome.report.setRule(DiagnosticRule::xmlStructure);
        summary << QStringLiteral("Некорректная структура xml ") << filename;
        summary.flush();
        return outcome;
    }

    // The schema check reads a well-formed document once and tells whether it might not be;
    // only then, or when there is no schema check, the structure check reads it too.
    QString readerError;
    const QString location = readSchemaLocation(filename, &readerError);
    // The catalog maps the whole address; the folder knows the file by its name alone.
    const QString mapped =
        context.catalog && !location.isEmpty() ? context.catalog->resolve(location) : QString();
    const QString schemaName =
        mapped.isEmpty() ? getXsdFilenameFromUrl(location) : QFileInfo(mapped).fileName();
    const QString schemaPath = !mapped.isEmpty() ? mapped : context.schemas.value(schemaName);
    DocumentOutcome checked;
    bool schemaUnusable = false;
    std::optional<QString> schemaFailure;
    bool needsStructureCheck = true;
    if (!schemaPath.isEmpty()) {
        if (mapped.isEmpty())
            outcome.runFinding = IssueMismatch::between(location, schemaPath);
        schemaFailure = failureOf(
            [&] { schemaUnusable = validateInternal(filename, schemaPath, context, checked); });
        needsStructureCheck = schemaFailure || schemaUnusable || checked.possiblyMalformed;
    }

    if (needsStructureCheck) {
        bool wellFormed = false;
        if (const auto failure =
                failureOf([&] { wellFormed = checkXmlStructure(filename, outcome); })) {
            outcome.report = FileValidationReport(
                filename, QStringLiteral("Непредвиденная ошибка: %1").arg(*failure), false);
            outcome.report.setRule(DiagnosticRule::checkFailed);
            summary << QStringLiteral("Не удалось проверить файл ") << name << ": " << *failure;
            summary.flush();
            return outcome;
        }
        if (!wellFormed) {
            summary << QStringLiteral("Некорректная структура xml ") << filename;
            summary.flush();
            return outcome;
        }
    }
    outcome.readerError = readerError;

    if (schemaName.isEmpty()) {
        const QString root = rootElement(filename);
        // Lists, dispatch notes, illustration data and the like may go without a schema;
        // only a module must name one.
        if (!root.isEmpty() && !isModule(QStringRef(&root))) {
            const QString why =
                QStringLiteral("Файл %1 не проверен по схеме: корневой элемент — %2, схема не "
                               "указана")
                    .arg(name, root);
            outcome.report.filename = filename;
            outcome.report.addCheck(CheckKind::schema().id, why).notApplicable = true;
            summary << why;
            summary.flush();
            return outcome;
        }
        outcome.report = FileValidationReport(
            filename, QStringLiteral("В файле не найдено указания схемы"), false);
        outcome.report.setRule(DiagnosticRule::schemaNotNamed);
        summary << QStringLiteral("В файле ") << name << QStringLiteral(" не указана схема");
        summary.flush();
        return outcome;
    }

    if (schemaPath.isEmpty()) {
        summary << QStringLiteral("В заданной папке не найдено схемы для файла ") << name << " ("
                << schemaName << ")";
        outcome.report = FileValidationReport(
            filename, QStringLiteral("Не удалось найти схему %1").arg(schemaName), false,
            schemaName, context.source);
        outcome.report.setRule(DiagnosticRule::schemaNotFound);
        summary.flush();
        return outcome;
    }

    if (schemaFailure) {
        summary << QStringLiteral("Не удалось проверить файл ") << name << ": " << *schemaFailure;
        outcome.report = FileValidationReport(
            filename, QStringLiteral("Непредвиденная ошибка: %1").arg(*schemaFailure), false);
        outcome.report.setRule(DiagnosticRule::checkFailed);
        summary.flush();
        return outcome;
    }
    outcome.report = std::move(checked.report);

    // Why the schema could not judge the document; a judged document's sentence is the verdict's.
    if (schemaUnusable)
        summary << QStringLiteral("Не удалось проверить файл ") << name
                << QStringLiteral(": ошибка разбора схемы ") << schemaName;
    else if (outcome.report.xmlStructureError)
        summary << QStringLiteral("Некорректная структура xml ") << filename;
    summary.flush();
    return outcome;
}

bool DocumentCheck::validateInternal(const QString& filename, const QString& schema,
                                     const Context& context, DocumentOutcome& outcome)
{
    const SchemaSource::DataSource xsdSource = context.source;
    XmlSchemaValidator validator;
    validator.setGrammarCache(context.grammars.get());
    validator.setCatalog(context.catalog.get());
    validator.setSchema(schema);
    const bool valid = validator.validate(filename);
    outcome.possiblyMalformed = validator.isPossiblyMalformed();

    static const QString structureMessage = QStringLiteral("Некорректная структура xml");
    FileValidationReport& report = outcome.report;
    if (validator.isSchemaError()) {
        QVector<Finding> records = validator.getErrors();
        if (records.isEmpty())
            records.append(Finding(filename, QStringLiteral("Ошибка разбора схемы")));
        report = FileValidationReport(filename, records, false, schema, xsdSource);
        report.setRuleOfEvery(DiagnosticRule::schemaError);
        return true;
    }
    if (validator.isXmlStructureError()) {
        QVector<Finding> records = validator.getErrors();
        if (validator.getErrorCount() == 0)
            records.clear();
        records.append(Finding(filename, structureMessage));
        report = FileValidationReport(filename, records, true, schema, xsdSource);
        report.setRuleOfEvery(DiagnosticRule::xmlStructure);
        return false;
    }
    if (valid) {
        // The parser's warnings are dropped; hints of the document that were not followed are
        // worth knowing even when it conforms.
        report =
            FileValidationReport(filename, validator.getRefusedHints(), false, schema, xsdSource);
        return false;
    }
    report = FileValidationReport(filename, validator.getErrors(), false, schema, xsdSource);
    report.setRule(DiagnosticRule::xsd);
    return false;
}

bool DocumentCheck::checkXmlStructure(const QString& filename, DocumentOutcome& outcome)
{
    XmlSchemaValidator validator;
    if (validator.checkXmlStructure(XStr(filename)))
        return true;
    if (validator.getErrorCount() != 0) {
        outcome.report = FileValidationReport(filename, validator.getErrors(), true);
    } else {
        outcome.report =
            FileValidationReport(filename, QStringLiteral("Некорректная структура xml"), true);
    }
    outcome.report.setRuleOfEvery(DiagnosticRule::xmlStructure);
    return false;
}

DocumentOutcome DocumentCheck::overTime(const QString& filename, int limitMs,
                                        const QStringList& checks)
{
    const QString limit = QLocale(QLocale::Russian).toString(limitMs / 1000.0, 'g', 6);
    DocumentOutcome outcome;
    outcome.report = FileValidationReport(
        filename, QStringLiteral("Проверка документа прервана: она шла дольше %1 с").arg(limit),
        false);
    outcome.report.setRule(DiagnosticRule::checkTimeout);
    const QString why = QStringLiteral("Не удалось проверить файл %1: проверка шла дольше %2 с")
                            .arg(QFileInfo(filename).fileName(), limit);
    // The finding is about the whole check of the document, whichever checks were asked.
    const QString firstCheck = checks.value(0, CheckKind::schema().id);
    outcome.report.findings.first().setCheck(firstCheck);
    outcome.report.checks.clear();
    for (const QString& check : checks)
        outcome.report.addCheck(check, why);
    return outcome;
}

DocumentOutcome DocumentCheck::readableOnly(const QString& filename)
{
    DocumentOutcome outcome;
    const QString kind = RegularFile::kindOf(filename);
    const QFileInfo info(filename);
    if (!info.exists() || !info.isReadable() || !kind.isEmpty()) {
        const QString message = kind.isEmpty() ? QStringLiteral("Не удалось открыть файл")
                                               : QStringLiteral("Не удалось открыть файл: это "
                                                                "не обычный файл, а %1")
                                                     .arg(kind);
        outcome.report = FileValidationReport(filename, message, false);
        outcome.report.setRule(DiagnosticRule::fileUnreadable);
        outcome.report.checks.clear();
        return outcome;
    }
    QString ignored;
    outcome.report.filename = filename;
    outcome.report.schema = getXsdFilenameFromUrl(readSchemaLocation(filename, &ignored));
    return outcome;
}

QString DocumentCheck::readSchemaLocation(const QString& xmlFilename, QString* readerError)
{
    QFile file;
    if (!RegularFile::open(file, xmlFilename))
        return QString(); // the check of the document itself says why it cannot be read
    QXmlStreamReader reader(&file);
    bool root = true;
    while (reader.readNextStartElement()) {
        // Every object names its own schema on its root; a module wrapped in another element
        // names it on itself.
        const bool module = isModule(reader.name());
        if (!std::exchange(root, false) && !module)
            continue;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (SchemaLocationAttribute::matches(attribute.namespaceUri(), attribute.name()))
                return SchemaLocationAttribute::value(attribute.value().toString());
        }
    }
    if (!reader.hasError())
        return QString();
    // Qt's reader knows XML 1.0 only, and not every encoding that Xerces reads; the checks
    // themselves are Xerces', so its reading decides.
    if (const std::optional<QString> location = XercesSchemaLocationReader::read(xmlFilename))
        return *location;
    *readerError = QStringLiteral("Ошибка разбора файла %1:\n%2")
                       .arg(QFileInfo(xmlFilename).fileName(), reader.errorString());
    return QString();
}

QString DocumentCheck::rootElement(const QString& xmlFilename)
{
    QFile file;
    if (!RegularFile::open(file, xmlFilename))
        return QString();
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement())
        return QString();
    return reader.qualifiedName().toString();
}

QString DocumentCheck::getXsdFilenameFromUrl(const QString& url)
{
    if (!url.endsWith(QLatin1String(".xsd")))
        return QString();
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    return url;
}
