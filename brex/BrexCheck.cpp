/*
 * Runs the business-rule check of each document against the chain of BREX modules its status
 * section names. startRun rebuilds the shared BrexLibrary and clears the run-wide state.
 * checkRead, which may run for several documents at once, gets the chain from that library and
 * writes per-document findings into the document's report. It moves rule-set warnings and rules
 * that cannot be evaluated into a run-wide map guarded by one mutex, and runFindings returns that
 * map in key order, so thread timing does not change it.
 */
#include "BrexCheck.h"

#include "BrexEvaluator.h"
#include "BrexLibrary.h"
#include "BrexReference.h"
#include "BusinessRule.h"
#include "modules/LibxmlDocument.h"

#include <QFileInfo>

#include <libxml/parser.h>

#include <tuple>

BrexCheck::BrexCheck(QStringList rulesFolders, BrexOptions options)
    : m_rulesFolders(std::move(rulesFolders))
    , m_options(options)
{
    // libxml2 sets up its shared state once, before any thread uses it.
    xmlInitParser();
    // Begins a run at construction through the inherited overload, before any document is read.
    startRun();
}

BrexCheck::~BrexCheck() = default;

const CheckKind& BrexCheck::kind()
{
    // Built once, on the first call, and shared by every caller afterwards; the rule descriptions
    // are copied from BusinessRule::all.
    static const CheckKind kind{BusinessRule::check(),
                                QStringLiteral("Бизнес-правила"),
                                QStringLiteral("нарушений бизнес-правил"),
                                QStringLiteral("бизнес-правилам"),
                                QVector<DiagnosticRule::Description>(std::begin(BusinessRule::all),
                                                                     std::end(BusinessRule::all)),
                                nullptr,
                                {QStringLiteral("brex"), QStringLiteral("папку с модулями BREX"),
                                 QStringLiteral("Папка бизнес-правил"),
                                 QStringLiteral("businessRules"),
                                 QStringLiteral("Проверять бизнес-правила"),
                                 QStringLiteral("Папка модулей бизнес-правил (BREX)")}};
    return kind;
}

QStringList BrexCheck::checks() const
{
    return {BusinessRule::check()};
}

void BrexCheck::startRun(const QStringList& documents, std::shared_ptr<ModuleFolders> folders)
{
    // A run over a tree of folders finds a BREX in any of them, as a run over one folder finds
    // it beside its documents.
    QStringList rulesFolders = m_rulesFolders;
    QStringList documentFolders;
    for (const QString& document : documents) {
        const QString folder = QFileInfo(document).absolutePath();
        if (!documentFolders.contains(folder))
            documentFolders.append(folder);
    }
    // Document folders join the rules folders only when there are several of them. For /a/x.xml,
    // /a/y.xml and /b/z.xml the list gains /a and /b, while a run inside /a alone adds nothing,
    // since checkRead hands each document's own folder to the library anyway.
    if (documentFolders.size() > 1) {
        for (const QString& folder : qAsConst(documentFolders)) {
            if (!rulesFolders.contains(folder))
                rulesFolders.append(folder);
        }
    }
    m_library = std::make_shared<const BrexLibrary>(
        rulesFolders, m_options.missingIsWarning ? Finding::Warning : Finding::Error,
        std::move(folders));
    const std::lock_guard<std::mutex> lock(m_runFindingsMutex);
    m_runFindings.clear();
    m_setsTold.clear();
}

void BrexCheck::failed(const QString& why, FileValidationReport& report) const
{
    report.addFindings(
        BusinessRule::check(),
        {BusinessRule::finding(
            QString::fromLatin1(BusinessRule::brexError), Finding::Error, 0,
            QStringLiteral("Бизнес-правила к документу не применены: %1").arg(why))});
}

QVector<Finding> BrexCheck::runFindings() const
{
    const std::lock_guard<std::mutex> lock(m_runFindingsMutex);
    QVector<Finding> findings;
    // Findings come out in the map's key order: rule set file, rule line, then text.
    for (const auto& kept : m_runFindings)
        findings.append(kept.second);
    return findings;
}

void BrexCheck::keepRunFindings(const QVector<Finding>& findings) const
{
    const std::lock_guard<std::mutex> lock(m_runFindingsMutex);
    for (const Finding& finding : findings) {
        const Finding::Related rule = finding.getRelated();
        // emplace leaves an existing entry untouched, so when several documents yield the same
        // file, line and text, the first finding kept stands.
        m_runFindings.emplace(std::make_tuple(rule.file, rule.line, finding.getMsg()), finding);
    }
}

void BrexCheck::checkRead(const LibxmlDocument& document, const QString& filename,
                          const QString& schemaName, FileValidationReport& report) const
{
    report.addCheck(BusinessRule::check());
    using Doc = LibxmlDocument;
    // Every object of a CSDB names its BREX the same way, in its own status: dmStatus, pmStatus,
    // dmlStatus, commentStatus, scormContentPackageStatus…
    const xmlNodePtr ident = Doc::child(document.root(), "identAndStatusSection");
    xmlNodePtr brexRef = nullptr;
    // The first status element holding a brexDmRef wins, and the search stops there.
    for (xmlNodePtr node = ident ? ident->children : nullptr; node && !brexRef; node = node->next) {
        if (node->type == XML_ELEMENT_NODE &&
            QByteArray(reinterpret_cast<const char*>(node->name)).endsWith("Status"))
            brexRef = Doc::child(node, "brexDmRef");
    }
    const xmlNodePtr refIdent = Doc::child(Doc::child(brexRef, "dmRef"), "dmRefIdent");
    const xmlNodePtr code = Doc::child(refIdent, "dmCode");
    // A document without a BREX reference keeps the check registered at the top but gets no
    // findings.
    if (!code)
        return;

    const BrexLibrary::Chain chain =
        m_library->chain(BrexReference::fromDmRefIdent(refIdent), Doc::line(code),
                         QFileInfo(filename).absolutePath());
    FileValidationReport::CheckRun& run = report.addCheck(BusinessRule::check());
    for (const auto& set : chain.sets) {
        run.sources.append(set->path());
        if (!set->warnings().isEmpty()) {
            bool told = false;
            {
                const std::lock_guard<std::mutex> lock(m_runFindingsMutex);
                // The test and the mark share one lock, so each set's warnings are kept once per
                // run even when two threads cite the same set. The lock is released before
                // keepRunFindings, which takes the same non-recursive mutex.
                told = m_setsTold.contains(set.get());
                m_setsTold.insert(set.get());
            }
            if (!told)
                keepRunFindings(set->warnings());
        }
    }
    QVector<Finding> unusable;
    QVector<Finding> findings = chain.problems;
    QHash<QString, BrexEvaluator::Unlisted> unlisted;
    findings += BrexEvaluator::evaluate(document, schemaName, chain.sets, unusable, m_options.sns,
                                        m_options.findingsPerRule, &unlisted);
    report.addFindings(BusinessRule::check(), findings);
    for (auto more = unlisted.cbegin(); more != unlisted.cend(); ++more)
        report.addUnlisted(BusinessRule::check(), more.key(), more->level, more->count);
    // Rules that cannot be evaluated go to the run list, not this report, so they are told once
    // rather than once per document.
    if (!unusable.isEmpty())
        keepRunFindings(unusable);
}
