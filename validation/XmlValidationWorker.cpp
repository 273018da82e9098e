#include "XmlValidationWorker.h"

#include "CheckKind.h"
#include "DetachedWork.h"
#include "DocumentCheck.h"
#include "DocumentQueue.h"
#include "DocumentRules.h"
#include "RegularFileMgr.h"
#include "ShareableGrammar.h"

#include <QCoreApplication>
#include <QThread>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

#include <algorithm>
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

} // namespace

XmlValidationWorker::XmlValidationWorker()
{
    initialiseXerces();
}

XmlValidationWorker::~XmlValidationWorker()
{
    // Grammars and their loaders go before Xerces does. A check or a load left running on a
    // thread of its own may still be inside Xerces: then Xerces stays until the process ends.
    m_folder.releaseGrammars();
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
    files = std::move(xmlFiles);

    auto context = std::make_shared<DocumentCheck::Context>();
    context->schemas = m_folder.schemas();
    context->source = m_folder.source();
    if (m_options.shareGrammars) {
        context->grammars = m_folder.grammars(m_options);
        // A schema edited since the last run is read afresh.
        context->grammars->dropStale();
        // The schemas the documents name load side by side while the first documents are
        // checked, instead of one after the other as documents come to need them.
        context->grammars->loadAhead(files, m_folder.schemaOfDocument());
    }
    if (m_options.rules)
        m_options.rules->startRun(scope);
    context->rules = m_options.rules;
    context->checkSchema = m_options.checkSchema;
    context->findingsPerRule = m_options.findingsPerRule;
    context->catalog = m_options.catalog;
    DocumentQueue queue(
        files, m_options.jobs,
        [context = std::shared_ptr<const DocumentCheck::Context>(std::move(context))](
            const QString& file) { return DocumentCheck::run(file, *context); });
    const std::chrono::milliseconds timeLimit(m_options.timeLimitMs);
    // Short enough that a cancel or the end of the program is taken up at once.
    const std::chrono::milliseconds step(20);
    QVector<Finding> runFindings;

    for (int i = 0; i < files.size(); ++i) {
        bool ready = false;
        do {
            takeRequests();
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
            outcome = DocumentCheck::overTime(files.at(i), m_options.timeLimitMs, checks);
        }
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
        emit complete(runFindings);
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
        takeRequests();
        if (m_reportsInFlight >= m_maxReportsInFlight && !m_cancel)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void XmlValidationWorker::takeRequests()
{
    // A run is itself a request this thread is handling. The event loop inside it hands on only
    // what was sent after that request was taken; a cancel sent along with the run would wait
    // for the run's end. Everything sent is handed on here, whenever it was sent.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void XmlValidationWorker::setOptions(ValidationOptions options)
{
    if (m_runningValidation)
        return;
    options.jobs = qMax(1, options.jobs);
    if (options.grammarStoreDir != m_options.grammarStoreDir ||
        options.catalog != m_options.catalog)
        m_folder.releaseGrammars();
    m_options = std::move(options);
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
    m_folder.clear();
    m_cancel = false;
}

void XmlValidationWorker::setXsdDir(QString path, SchemaSource::DataSource source)
{
    if (m_runningValidation || path == m_folder.path())
        return;
    m_folder.setFolder(std::move(path), source);
    if (m_options.shareGrammars && m_options.loadSchemasAhead && !m_folder.hasGrammars())
        m_folder.loadAhead(m_documentsToCome, m_options);
}

void XmlValidationWorker::setDocumentsToCome(QStringList documents)
{
    m_documentsToCome = std::move(documents);
    if (m_runningValidation || m_folder.path().isEmpty() || !m_options.shareGrammars ||
        !m_options.loadSchemasAhead)
        return;
    m_folder.grammars(m_options)->loadAhead(m_documentsToCome, m_folder.schemaOfDocument());
}

// The program asks the thread to stop when it shuts down in the middle of a run.
bool XmlValidationWorker::stopRequested() const
{
    return QThread::currentThread()->isInterruptionRequested();
}
