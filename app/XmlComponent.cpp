#include "XmlComponent.h"

#include "CheckKinds.h"
#include "ProgressText.h"
#include "modules/CombinedCheck.h"
#include "validation/FaultText.h"
#include "validation/HeapRelease.h"
#include "validation/SchemaCatalog.h"
#include "validation/SchemaFolder.h"
#include "validation/XmlValidationWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <utility>

XmlComponent::XmlComponent(QObject* parent)
    : QObject(parent)
{
    initProgressTick();
    initWorkerThread();
}

XmlComponent::XmlComponent(QString schemaDir, QObject* parent)
    : QObject(parent)
{
    initProgressTick();
    setSchemaDir(std::move(schemaDir), SchemaSource::Local);
    initWorkerThread();
}

void XmlComponent::initProgressTick()
{
    m_progressTick.setInterval(1000);
    connect(&m_progressTick, &QTimer::timeout, this, &XmlComponent::updateProgressText);
}

XmlComponent::~XmlComponent()
{
    // A run may be in progress, its worker possibly waiting for this thread to take reports,
    // which will never happen now. Stop new reports, drop those sent, and ask the worker to
    // stop before its next document; quitting the thread wakes it if it waits.
    if (m_worker)
        disconnect(m_worker, nullptr, this, nullptr);
    m_workerThread.requestInterruption();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_workerThread.quit();
    m_workerThread.wait();
    // While the application object itself is being destroyed, the worker's deferred deletion
    // is no longer delivered; its thread has ended, so it can go from here.
    delete m_worker;
}

void XmlComponent::initWorkerThread()
{
    if (m_workerThread.isRunning())
        return;
    auto* worker = new XmlValidationWorker;
    // A window busy drawing takes reports a frame apart: had the worker waited for each, a run
    // would advance by one document a frame. It goes on while a few wait, no more.
    worker->limitReportsInFlight(maxReportsInFlight);
    worker->moveToThread(&m_workerThread);
    m_worker = worker;

    // The worker lives on its own thread, so the signals between it and the controller are
    // queued, their arguments copied by type name; each report taken is acknowledged.
    qRegisterMetaType<SchemaSource::DataSource>();
    qRegisterMetaType<ValidationOptions>();
    qRegisterMetaType<FileValidationReport>();
    qRegisterMetaType<QVector<Finding>>();
    connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &XmlValidationWorker::complete, this, &XmlComponent::onComplete);
    connect(worker, &XmlValidationWorker::errorsForFile, this, &XmlComponent::onReport);
    connect(this, &XmlComponent::reportTakenFromWorker, worker, &XmlValidationWorker::reportTaken);
    connect(worker, &XmlValidationWorker::cancelled, this, &XmlComponent::onCancelled);
    connect(worker, &XmlValidationWorker::error, this, &XmlComponent::error);
    connect(this, &XmlComponent::xsdDirChanged, worker, &XmlValidationWorker::setXsdDir);
    connect(this, &XmlComponent::runValidationWorker, worker, &XmlValidationWorker::run);
    connect(this, &XmlComponent::recheckWorker, worker, &XmlValidationWorker::recheck);
    connect(this, &XmlComponent::resetValidationWorker, worker, &XmlValidationWorker::reset);
    connect(this, &XmlComponent::cancelValidationWorker, worker, &XmlValidationWorker::cancel);
    connect(this, &XmlComponent::validationOptionsChanged, worker,
            &XmlValidationWorker::setOptions);
    connect(this, &XmlComponent::documentsToCome, worker, &XmlValidationWorker::setDocumentsToCome);

    m_workerThread.start(QThread::InheritPriority);
}

bool XmlComponent::verifySchemaDir()
{
    if (!m_catalogFile.isEmpty()) {
        // The catalog was read when chosen; the files it leads to are looked for at each run.
        if (QFileInfo(m_catalogFile).isFile())
            return true;
        emit error(QStringLiteral("Каталог XML %1 больше не существует. Выбран стандартный "
                                  "набор схем.")
                       .arg(QDir::toNativeSeparators(m_catalogFile)));
        emit schemaDirLost(m_schemaDir);
        return false;
    }
    // Only the user's own folder can go behind the program's back: the default set is part of
    // the installation, and a downloaded set lives in a folder of the program's own, which is
    // filled while the download runs.
    if (m_schemaSource != SchemaSource::Local || m_schemaDir.isEmpty() ||
        directoryHasSchemas(m_schemaDir))
        return true;
    const QString lost = QDir::toNativeSeparators(m_schemaDir);
    const QString text =
        QFileInfo(m_schemaDir).isDir()
            ? QStringLiteral("В папке схем %1 больше нет схем XSD. Выбран стандартный набор схем.")
            : QStringLiteral("Папка схем %1 больше не существует. Выбран стандартный набор схем.");
    emit error(text.arg(lost));
    emit schemaDirLost(m_schemaDir);
    return false;
}

void XmlComponent::runValidation(QStringList files)
{
    // Checked against a folder that is gone, every document would only say that its schema
    // was not found.
    verifySchemaDir();
    setRecheckAside();
    m_recheckWaiting.clear();
    m_validationProgress = 0;
    emit validationProgressChanged(0);
    m_progressIncrement = 1.0 / qreal(files.size());
    m_runFiles = files;
    m_reportsTaken = 0;
    m_metNotWellFormed = false;
    m_runUnderWay = true;
    // The kinds in force now, also for a run that waits for a cancelled one to stop.
    m_runKinds = checkKinds();
    m_runClock.start();
    m_progressTick.start();
    updateProgressText();
    emit validationStarted(files.size());
    if (!m_workerThread.isRunning())
        initWorkerThread();
    if (m_discardingReports) {
        // The worker may still be stopping the cancelled run, and would refuse this one.
        m_runAfterCancel = std::move(files);
        return;
    }
    startWorker(files);
}

void XmlComponent::startWorker(const QStringList& files)
{
    if (!m_schemaDir.isEmpty())
        emit xsdDirChanged(m_schemaDir, m_schemaSource);
    // The worker ignores options given during a run; the run takes those in force now.
    emit validationOptionsChanged(m_options);
    emit runValidationWorker(files);
}

void XmlComponent::setValidationOptions(const ValidationOptions& options)
{
    m_options = options;
    m_options.rules = m_rules;
    emit validationOptionsChanged(m_options);
}

void XmlComponent::setSchemaCatalog(const QString& file)
{
    std::shared_ptr<const SchemaCatalog> catalog;
    if (!file.isEmpty()) {
        QString why;
        catalog = SchemaCatalog::load({file}, &why);
        if (!catalog) {
            emit error(why + QStringLiteral(" Выбран стандартный набор схем."));
            emit schemaDirLost(m_schemaDir);
            return;
        }
    }
    m_catalogFile = file;
    m_options.catalog = std::move(catalog);
    emit validationOptionsChanged(m_options);
    emit schemaCatalogChanged(m_catalogFile);
}

void XmlComponent::setBusinessRuleOptions(const BrexOptions& options)
{
    m_brexOptions = options;
    updateDocumentChecks();
}

void XmlComponent::setCheck(const QString& kind, bool check, const QStringList& folders)
{
    if (check)
        m_checksOn.insert(kind, folders);
    else
        m_checksOn.remove(kind);
    updateDocumentChecks();
}

void XmlComponent::setSchemaChecked(bool check)
{
    m_options.checkSchema = check;
    emit validationOptionsChanged(m_options);
}

QVector<CheckKind> XmlComponent::checkKinds() const
{
    QStringList ids;
    if (m_options.checkSchema)
        ids.append(CheckKind::schema().id);
    if (m_rules)
        ids += m_rules->checks();
    return CheckKinds::named(ids);
}

void XmlComponent::updateDocumentChecks()
{
    // Made anew rather than changed: a run under way keeps the checks it started with.
    const CheckKinds::Setup setup{m_brexOptions, m_checksOn.keys()};
    QVector<std::shared_ptr<LibxmlCheck>> checks;
    for (const CheckKinds::Switchable& entry : CheckKinds::switchable()) {
        const auto on = m_checksOn.constFind(entry.kind().id);
        if (on != m_checksOn.constEnd())
            checks.append(entry.make(*on, setup));
    }
    m_rules = checks.isEmpty() ? nullptr : std::make_shared<CombinedCheck>(checks);
    m_options.rules = m_rules;
    emit validationOptionsChanged(m_options);
}

void XmlComponent::recheck(const QStringList& files)
{
    if (!m_hasResults)
        return;
    for (const QString& file : files) {
        if (!m_recheckWaiting.contains(file) && m_runFiles.contains(file))
            m_recheckWaiting.append(file);
    }
    if (m_recheckWaiting.isEmpty() || m_runUnderWay || m_discardingReports ||
        !m_recheckFiles.isEmpty())
        return;
    m_recheckFiles = std::exchange(m_recheckWaiting, {});
    if (!m_workerThread.isRunning())
        initWorkerThread();
    if (!m_schemaDir.isEmpty())
        emit xsdDirChanged(m_schemaDir, m_schemaSource);
    emit validationOptionsChanged(m_options);
    // The checks beyond the schema look up modules among the run's documents, as in the run.
    emit recheckWorker(m_recheckFiles, m_runFiles);
}

void XmlComponent::setRecheckAside()
{
    if (m_recheckFiles.isEmpty())
        return;
    m_recheckWaiting = std::exchange(m_recheckFiles, {}) + m_recheckWaiting;
    m_discardingReports = true;
    emit cancelValidationWorker();
}

void XmlComponent::replaceReport(const FileValidationReport& report)
{
    for (FileValidationReport& shown : m_curr_reports) {
        if (shown.filename == report.filename) {
            shown = report;
            m_reportSaved = false;
            emit reportReplaced(report);
            return;
        }
    }
}

void XmlComponent::cancelValidation()
{
    // A run still waiting for the worker to stop is cancelled with it: else it would start
    // after the user closed its progress, with nobody watching it.
    m_runAfterCancel.reset();
    m_discardingReports = true;
    emit cancelValidationWorker();
    m_progressTick.stop();
    if (m_runUnderWay)
        keepStoppedRun();
    else
        m_reportSaved = true;
}

QString XmlComponent::stoppedReason()
{
    return QStringLiteral("Проверка остановлена до этого документа");
}

void XmlComponent::keepStoppedRun()
{
    m_runUnderWay = false;
    const int checked = qMin(m_reportsTaken, int(m_runFiles.size()));
    for (int i = checked; i < m_runFiles.size(); ++i) {
        // Neither conforming nor failing: no check had anything to say about the document.
        FileValidationReport report;
        report.filename = m_runFiles.at(i);
        for (const CheckKind& kind : qAsConst(m_runKinds))
            report.addCheck(kind.id, stoppedReason()).notApplicable = true;
        if (report.checks.isEmpty())
            report.addCheck(CheckKind::schema().id, stoppedReason()).notApplicable = true;
        if (m_keepsReports)
            m_curr_reports.append(report);
        emit errorsForFile(report);
    }
    m_hasResults = true;
    emit hasResultsChanged(true);
    m_reportSaved = false;
    emit validationStopped(checked, int(m_runFiles.size()));
}

void XmlComponent::updateProgressText()
{
    const QString text =
        ProgressText::ofRun(m_reportsTaken, int(m_runFiles.size()), m_runClock.elapsed());
    if (text == m_progressText)
        return;
    m_progressText = text;
    emit progressTextChanged();
}

void XmlComponent::reset()
{
    m_hasResults = false;
    m_curr_reports.clear();
    m_runFindings.clear();
    emit hasResultsChanged(false);
    emit resetValidationWorker();
}

void XmlComponent::clearResults()
{
    setRecheckAside();
    m_recheckWaiting.clear();
    m_hasResults = false;
    emit hasResultsChanged(false);
    m_reportSaved = true;
    // Released, not kept for reuse: the next run may be much smaller.
    m_curr_reports = QVector<FileValidationReport>();
    m_runFindings = QVector<Finding>();
    // A while later, once the scene has let go of its cards as well, the memory the results
    // held goes back to the system.
    QTimer::singleShot(releaseDelayMs, this, &HeapRelease::giveBack);
}

void XmlComponent::setSchemaDir(QString path, SchemaSource::DataSource dataSource)
{
    m_schemaDir = path;
    m_schemaSource = dataSource;
    emit xsdDirChanged(path, dataSource);
}

bool XmlComponent::directoryHasSchemas(const QString& path)
{
    return !SchemaFolder::schemaFiles(path).isEmpty();
}

void XmlComponent::onReport(const FileValidationReport& checked)
{
    emit reportTakenFromWorker();
    if (m_discardingReports)
        return;
    // Worded once here, as every output reads it.
    FileValidationReport report = checked;
    FaultText::word(report);
    if (!report.readerComplaint.isEmpty())
        emit error(FaultText::readerComplaint(report));
    if (!m_recheckFiles.isEmpty()) {
        replaceReport(report);
        return;
    }
    // Taken before anyone hears of it: a receiver may stop the run at this report.
    if (m_keepsReports)
        m_curr_reports.append(report);
    m_metNotWellFormed = m_metNotWellFormed || report.xmlStructureError;
    ++m_reportsTaken;
    m_validationProgress += m_progressIncrement;
    emit errorsForFile(report);
    // Read by a person, twice a second is enough. Each change of the text or the bar redraws
    // the whole window, which without graphics hardware costs as much as checking dozens of
    // documents. Both change together, so they share one frame.
    if (!m_progressShown.isValid() || m_progressShown.hasExpired(progressIntervalMs)) {
        m_progressShown.start();
        updateProgressText();
        emit validationProgressChanged(m_validationProgress);
    }
}

void XmlComponent::onComplete(const QVector<Finding>& runFindings)
{
    // The run ended before the cancel reached the worker; the user has dismissed it.
    if (m_discardingReports)
        return;
    if (!m_recheckFiles.isEmpty()) {
        // What a re-check finds about the run itself was said after the run.
        emit documentsRechecked(std::exchange(m_recheckFiles, {}));
        recheck({});
        return;
    }
    m_runUnderWay = false;
    m_progressTick.stop();
    updateProgressText();
    m_hasResults = true;
    emit hasResultsChanged(true);
    m_validationProgress = 1.0;
    emit validationProgressChanged(1.0);
    m_runFindings = runFindings;
    emit validationComplete(runFindings);
    m_reportSaved = false;
    // One message after the run, whatever the run has to say about itself.
    QStringList said;
    // The window's reports include those a re-check replaced; without them, what the run met.
    const bool notWellFormed = m_keepsReports
                                   ? std::any_of(m_curr_reports.cbegin(), m_curr_reports.cend(),
                                                 [](const FileValidationReport& report) {
                                                     return report.xmlStructureError;
                                                 })
                                   : m_metNotWellFormed;
    if (notWellFormed) {
        said.append(QStringLiteral("Некоторые документы не соответствуют спецификации XML и не "
                                   "могут быть корректно проверены на соответствие схеме данных"));
    }
    for (const Finding& finding : runFindings)
        said.append(finding.getMsg());
    if (!said.isEmpty())
        emit error(said.join(QLatin1Char('\n')));
    recheck({});
}

void XmlComponent::onCancelled()
{
    m_discardingReports = false;
    recheck({});
    if (m_runAfterCancel) {
        const QStringList files = std::move(*m_runAfterCancel);
        m_runAfterCancel.reset();
        emit resetValidationWorker();
        startWorker(files);
    }
}
