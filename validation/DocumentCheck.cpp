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

// Why the file cannot be read at all, if it cannot.
std::optional<DocumentFault> unopenable(const QString& filename)
{
    const QFileInfo info(filename);
    if (!info.exists() || !info.isReadable())
        return DocumentFault{DocumentFault::Kind::Unreadable, {}};
    const QString kind = RegularFile::kindOf(filename);
    if (!kind.isEmpty())
        return DocumentFault{DocumentFault::Kind::NotRegularFile, kind};
    return std::nullopt;
}

} // namespace

DocumentOutcome DocumentCheck::run(const QString& filename, const Context& context)
{
    DocumentOutcome outcome = checkDocument(filename, context);
    outcome.report.limitFindings(context.findingsPerRule);
    outcome.report.readerComplaint = outcome.readerError;
    return outcome;
}

DocumentOutcome DocumentCheck::checkDocument(const QString& filename, const Context& context)
{
    DocumentOutcome outcome =
        context.checkSchema ? validateFile(filename, context) : readableOnly(filename);
    FileValidationReport& report = outcome.report;
    if (context.checkSchema && !report.fault.isNone())
        report.addCheck(CheckKind::schema().id).fault = report.fault;
    if (!context.rules)
        return outcome;
    // Rules need a document that can be read; the reasons one cannot are already reported.
    if (report.xmlStructureError ||
        std::any_of(report.findings.cbegin(), report.findings.cend(), [](const Finding& e) {
            return e.getRule() == QLatin1String(DiagnosticRule::fileUnreadable) ||
                   e.getRule() == QLatin1String(DiagnosticRule::checkFailed) ||
                   e.getRule() == QLatin1String(DiagnosticRule::xmlStructure);
        })) {
        context.rules->notChecked({DocumentFault::Kind::NotRead, {}}, report);
        return outcome;
    }
    if (const auto failure = failureOf(
            [&] { context.rules->check(filename, QFileInfo(report.schema).fileName(), report); }))
        context.rules->failed(*failure, report);
    return outcome;
}

DocumentOutcome DocumentCheck::validateFile(const QString& filename, const Context& context)
{
    DocumentOutcome outcome;
    // A pipe or a device would stop the run: the parser would wait on it for ever.
    if (const std::optional<DocumentFault> fault = unopenable(filename)) {
        outcome.report = FileValidationReport(filename, *fault, false);
        outcome.report.setRule(DiagnosticRule::fileUnreadable);
        return outcome;
    }

    // Read by Xerces, such a declaration would end the program (EncodingDeclaration).
    QFile head;
    if (RegularFile::open(head, filename) &&
        EncodingDeclaration::isUnsafe(head.read(EncodingDeclaration::headSize))) {
        outcome.report =
            FileValidationReport(filename, {DocumentFault::Kind::UnsafeEncoding, {}}, true);
        outcome.report.setRule(DiagnosticRule::xmlStructure);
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
            outcome.report =
                FileValidationReport(filename, {DocumentFault::Kind::CheckFailed, *failure}, false);
            outcome.report.setRule(DiagnosticRule::checkFailed);
            return outcome;
        }
        if (!wellFormed)
            return outcome;
    }
    outcome.readerError = readerError;

    if (schemaName.isEmpty()) {
        const QString root = rootElement(filename);
        // Lists, dispatch notes, illustration data and the like may go without a schema;
        // only a module must name one.
        if (!root.isEmpty() && !isModule(QStringRef(&root))) {
            outcome.report.filename = filename;
            outcome.report.fault = {DocumentFault::Kind::NoSchemaNeeded, root};
            outcome.report.addCheck(CheckKind::schema().id).notApplicable = true;
            return outcome;
        }
        outcome.report =
            FileValidationReport(filename, {DocumentFault::Kind::SchemaNotNamed, {}}, false);
        outcome.report.setRule(DiagnosticRule::schemaNotNamed);
        return outcome;
    }

    if (schemaPath.isEmpty()) {
        outcome.report =
            FileValidationReport(filename, {DocumentFault::Kind::SchemaNotFound, schemaName}, false,
                                 schemaName, context.source);
        outcome.report.setRule(DiagnosticRule::schemaNotFound);
        return outcome;
    }

    if (schemaFailure) {
        outcome.report = FileValidationReport(
            filename, {DocumentFault::Kind::CheckFailed, *schemaFailure}, false);
        outcome.report.setRule(DiagnosticRule::checkFailed);
        return outcome;
    }
    outcome.report = std::move(checked.report);
    if (schemaUnusable)
        outcome.report.fault = {DocumentFault::Kind::SchemaUnusable, schemaName};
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

    FileValidationReport& report = outcome.report;
    if (validator.isSchemaError()) {
        QVector<Finding> records = validator.getErrors();
        // Without a problem of its own, the finding stands for the fault.
        if (records.isEmpty())
            records.append(Finding(filename, QString()));
        report = FileValidationReport(filename, records, false, schema, xsdSource);
        report.setRuleOfEvery(DiagnosticRule::schemaError);
        return true;
    }
    if (validator.isXmlStructureError()) {
        QVector<Finding> records = validator.getErrors();
        if (validator.getErrorCount() == 0)
            records.clear();
        records.append(Finding(filename, QString()));
        report = FileValidationReport(filename, records, true, schema, xsdSource);
        report.fault = {DocumentFault::Kind::NotWellFormed, {}};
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
    const DocumentFault fault{DocumentFault::Kind::NotWellFormed, {}};
    if (validator.getErrorCount() != 0) {
        outcome.report = FileValidationReport(filename, validator.getErrors(), true);
        outcome.report.fault = fault;
    } else {
        outcome.report = FileValidationReport(filename, fault, true);
    }
    outcome.report.setRuleOfEvery(DiagnosticRule::xmlStructure);
    return false;
}

DocumentOutcome DocumentCheck::overTime(const QString& filename, int limitMs,
                                        const QStringList& checks)
{
    const DocumentFault fault{DocumentFault::Kind::OverTime, QString::number(limitMs)};
    DocumentOutcome outcome;
    outcome.report = FileValidationReport(filename, fault, false);
    outcome.report.setRule(DiagnosticRule::checkTimeout);
    // The finding is about the whole check of the document, whichever checks were asked.
    const QString firstCheck = checks.value(0, CheckKind::schema().id);
    outcome.report.findings.first().setCheck(firstCheck);
    outcome.report.checks.clear();
    for (const QString& check : checks)
        outcome.report.addCheck(check).fault = fault;
    return outcome;
}

DocumentOutcome DocumentCheck::readableOnly(const QString& filename)
{
    DocumentOutcome outcome;
    if (const std::optional<DocumentFault> fault = unopenable(filename)) {
        outcome.report = FileValidationReport(filename, *fault, false);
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
    *readerError = reader.errorString();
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
