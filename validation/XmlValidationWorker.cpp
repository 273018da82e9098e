#include "XmlValidationWorker.h"

#include "CheckKind.h"
#include "DetachedWork.h"
#include "DiagnosticRule.h"
#include "DiagnosticTranslator.h"
#include "DocumentQueue.h"
#include "DocumentRules.h"
#include "EncodingDeclaration.h"
#include "GrammarStore.h"
#include "IssueMismatch.h"
#include "RegularFile.h"
#include "RegularFileMgr.h"
#include "SchemaCatalog.h"
#include "SchemaGrammarCache.h"
#include "SchemaLocationAttribute.h"
#include "ShareableGrammar.h"
#include "XercesSchemaLocationReader.h"
#include "XmlSchemaValidator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QThread>
#include <QXmlStreamReader>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

using namespace xercesc;

namespace {

void initialiseXerces()
{
    XMLPlatformUtils::Initialize();
    // Debian's Xerces can fetch http addresses itself. A check must never touch the network,
    // so the accessor goes; remote references are answered offline by the entity resolver.
    delete XMLPlatformUtils::fgNetAccessor;
    XMLPlatformUtils::fgNetAccessor = nullptr;
    RegularFileMgr::install();
    ShareableGrammar::prepareBuiltIns();
}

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

} // namespace

XmlValidationWorker::XmlValidationWorker()
{
    initialiseXerces();
}

XmlValidationWorker::~XmlValidationWorker()
{
    // Grammars and their loaders go before Xerces does. A check or a load left running on a
    // thread of its own may still be inside Xerces: then Xerces stays until the process ends.
    releaseGrammars();
    if (DetachedWork::none())
        XMLPlatformUtils::Terminate();
}

void XmlValidationWorker::run(QStringList xmlFiles)
{
    const QStringList scope = xmlFiles;
    checkDocuments(std::move(xmlFiles), scope);
}

void XmlValidationWorker::recheck(QStringList xmlFiles, QStringList scope)
{
    checkDocuments(std::move(xmlFiles), scope);
}

void XmlValidationWorker::checkDocuments(QStringList xmlFiles, const QStringList& scope)
{
    bool idle = false;
    if (!m_runningValidation.compare_exchange_strong(idle, true)) {
        emit error(QStringLiteral("Ошибка запуска валидации"));
        return;
    }
    m_xmlStructureError = false;
    files = std::move(xmlFiles);

    auto context = std::make_shared<CheckContext>();
    context->schemas = schemas;
    context->source = xsdSource;
    if (m_options.shareGrammars) {
        context->grammars = grammars();
        // A schema edited since the last run is read afresh.
        context->grammars->dropStale();
        // The schemas the documents name load side by side while the first documents are
        // checked, instead of one after the other as documents come to need them.
        context->grammars->loadAhead(files, schemaOfDocument(schemas));
    }
    if (m_options.rules)
        m_options.rules->startRun(scope);
    context->rules = m_options.rules;
    context->checkSchema = m_options.checkSchema;
    context->findingsPerRule = m_options.findingsPerRule;
    context->catalog = m_options.catalog;
    DocumentQueue queue(
        files, m_options.jobs,
        [context = std::shared_ptr<const CheckContext>(std::move(context))](const QString& file) {
            DocumentOutcome outcome = checkDocument(file, *context);
            outcome.report.limitFindings(context->findingsPerRule);
            return outcome;
        });
    const std::chrono::milliseconds timeLimit(m_options.timeLimitMs);
    // Short enough that a cancel or the end of the program is taken up at once.
    const std::chrono::milliseconds step(20);
    QVector<Finding> runFindings;

    for (int i = 0; i < files.size(); ++i) {
        bool ready = false;
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            waitForRoomForReport();
            if (m_cancel || stopRequested()) {
                // The checks under way are left to themselves; a new run does not wait for them.
                m_runningValidation = false;
                if (m_cancel) {
                    m_cancel = false;
                    emit cancelled();
                }
                return;
            }
            ready = queue.waitForNext(step);
        } while (!ready && queue.nextCheckedFor() < timeLimit);

        DocumentOutcome outcome;
        if (ready) {
            outcome = queue.takeNext();
        } else {
            queue.abandonNext();
            QStringList checks;
            if (m_options.checkSchema)
                checks.append(CheckKind::schema().id);
            if (m_options.rules)
                checks += m_options.rules->checks();
            outcome = overTime(files.at(i), m_options.timeLimitMs, checks);
        }
        if (!outcome.readerError.isEmpty())
            emit error(outcome.readerError);
        if (outcome.xmlStructureError)
            m_xmlStructureError = true;
        // Said once a run however many documents meet it.
        if (outcome.runFinding && !std::any_of(runFindings.cbegin(), runFindings.cend(),
                                               [&outcome](const Finding& known) {
                                                   return known.getMsg() ==
                                                          outcome.runFinding->getMsg();
                                               }))
            runFindings.append(*outcome.runFinding);
        emit errorsForFile(outcome.report);
        ++m_reportsInFlight;
    }

    const bool cancelled = m_cancel;
    m_cancel = false;
    if (!cancelled) {
        if (m_options.rules)
            runFindings += m_options.rules->runFindings();
        emit complete(runFindings, m_xmlStructureError);
    }
    m_runningValidation = false;
    if (cancelled)
        emit this->cancelled();
}

void XmlValidationWorker::waitForRoomForReport()
{
    // The receiver's acknowledgements, a cancel and the end of the thread all wake this up.
    while (m_maxReportsInFlight > 0 && m_reportsInFlight >= m_maxReportsInFlight && !m_cancel &&
           !stopRequested()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void XmlValidationWorker::setOptions(ValidationOptions options)
{
    if (m_runningValidation)
        return;
    options.jobs = qMax(1, options.jobs);
    if (options.grammarStoreDir != m_options.grammarStoreDir ||
        options.catalog != m_options.catalog)
        releaseGrammars();
    m_options = std::move(options);
}

const std::shared_ptr<SchemaGrammarCache>& XmlValidationWorker::grammars()
{
    if (!m_grammars || m_grammarsDir != xsdDir) {
        // The folder's previous grammars, and any still loading ahead, go first.
        releaseGrammars();
        std::shared_ptr<const GrammarStore> store;
        if (!m_options.grammarStoreDir.isEmpty())
            store = std::make_shared<GrammarStore>(m_options.grammarStoreDir);
        m_grammars = std::make_shared<SchemaGrammarCache>(std::move(store), m_options.catalog);
        m_grammarsDir = xsdDir;
    }
    return m_grammars;
}

void XmlValidationWorker::releaseGrammars()
{
    if (!m_grammars)
        return;
    m_grammars->stopLoadingAhead();
    m_grammars.reset();
    m_grammarsDir.clear();
}

void XmlValidationWorker::cancel()
{
    m_cancel = true;
    if (!m_runningValidation)
        emit cancelled();
}

void XmlValidationWorker::reset()
{
    if (m_runningValidation)
        return;
    files.clear();
    xsdDir.clear();
    schemas.clear();
    m_xmlStructureError = false;
    m_cancel = false;
}

void XmlValidationWorker::setXsdDir(QString path, SchemaSource::DataSource source)
{
    if (m_runningValidation || path == xsdDir)
        return;
    xsdDir = std::move(path);
    xsdSource = source;
    parseSchemaDir();
    // The set left goes at once: its grammars may take gigabytes.
    if (m_grammars && m_grammarsDir != xsdDir)
        releaseGrammars();
    if (!m_options.shareGrammars || !m_options.loadSchemasAhead || m_grammars)
        return;
    const std::shared_ptr<SchemaGrammarCache>& cache = grammars();
    // The schemas the chosen documents name are certain to be needed. Of the others only as
    // many as a whole real set holds: a folder of thousands would fill the memory and the
    // cache with schemas no document may ever name.
    if (!m_documentsToCome.isEmpty())
        cache->loadAhead(m_documentsToCome, schemaOfDocument(schemas));
    QStringList names = schemas.keys();
    names.sort();
    QStringList others;
    for (const QString& name : names.mid(0, maxSchemasLoadedAhead))
        others.append(schemas.value(name));
    cache->loadAhead(others);
}

void XmlValidationWorker::setDocumentsToCome(QStringList documents)
{
    m_documentsToCome = std::move(documents);
    if (m_runningValidation || xsdDir.isEmpty() || !m_options.shareGrammars ||
        !m_options.loadSchemasAhead)
        return;
    grammars()->loadAhead(m_documentsToCome, schemaOfDocument(schemas));
}

SchemaGrammarCache::SchemaOf XmlValidationWorker::schemaOfDocument(QHash<QString, QString> schemas)
{
    return [schemas = std::move(schemas)](const QString& document) {
        QString ignored;
        return schemas.value(getXsdFilenameFromUrl(readSchemaLocation(document, &ignored)));
    };
}

// The program asks the thread to stop when it shuts down in the middle of a run.
bool XmlValidationWorker::stopRequested() const
{
    return QThread::currentThread()->isInterruptionRequested();
}

namespace {

const QString& notReadText()
{
    static const QString text = QStringLiteral("документ не прочитан");
    return text;
}

} // namespace

DocumentOutcome XmlValidationWorker::checkDocument(const QString& filename,
                                                   const CheckContext& context)
{
    DocumentOutcome outcome =
        context.checkSchema ? validateFile(filename, context) : readableOnly(filename);
    FileValidationReport& report = outcome.report;
    const QString& schemaId = CheckKind::schema().id;
    if (context.checkSchema &&
        (outcome.xmlStructureError || report.xmlStructureError ||
         std::any_of(report.findings.cbegin(), report.findings.cend(), [](const Finding& finding) {
             return DiagnosticRule::leavesDocumentUnchecked(finding.getRule());
         })))
        report.addCheck(schemaId, outcome.summary);
    if (!context.rules)
        return outcome;
    // Rules need a document that can be read; the reasons one cannot are already reported.
    if (outcome.xmlStructureError || report.xmlStructureError ||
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

DocumentOutcome XmlValidationWorker::validateFile(const QString& filename,
                                                  const CheckContext& context)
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
        outcome.xmlStructureError = true;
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
            outcome.xmlStructureError = true;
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
    outcome.xmlStructureError = checked.xmlStructureError;

    // Why the schema could not judge the document; a judged document's sentence is the verdict's.
    if (schemaUnusable)
        summary << QStringLiteral("Не удалось проверить файл ") << name
                << QStringLiteral(": ошибка разбора схемы ") << schemaName;
    else if (outcome.report.xmlStructureError)
        summary << QStringLiteral("Некорректная структура xml ") << filename;
    summary.flush();
    return outcome;
}

bool XmlValidationWorker::validateInternal(const QString& filename, const QString& schema,
                                           const CheckContext& context, DocumentOutcome& outcome)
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
        outcome.xmlStructureError = true;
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

bool XmlValidationWorker::checkXmlStructure(const QString& filename, DocumentOutcome& outcome)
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

DocumentOutcome XmlValidationWorker::overTime(const QString& filename, int limitMs,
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

DocumentOutcome XmlValidationWorker::readableOnly(const QString& filename)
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

void XmlValidationWorker::parseSchemaDir()
{
    schemas.clear();
    for (const QFileInfo& entry : schemaFiles(xsdDir))
        schemas.insert(entry.fileName(), entry.absoluteFilePath());
}

QString XmlValidationWorker::readSchemaLocation(const QString& xmlFilename, QString* readerError)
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

QFileInfoList XmlValidationWorker::schemaFiles(const QString& folder)
{
    // Without QDir::CaseSensitive the name filter ignores letter case.
    return QDir(folder, QStringLiteral("*.xsd"), QDir::NoSort, QDir::Files | QDir::Readable)
        .entryInfoList();
}

QString XmlValidationWorker::rootElement(const QString& xmlFilename)
{
    QFile file;
    if (!RegularFile::open(file, xmlFilename))
        return QString();
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement())
        return QString();
    return reader.qualifiedName().toString();
}

QString XmlValidationWorker::getXsdFilenameFromUrl(const QString& url)
{
    if (!url.endsWith(QLatin1String(".xsd")))
        return QString();
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    return url;
}
