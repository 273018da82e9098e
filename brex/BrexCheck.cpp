#include "BrexCheck.h"

#include "BrexEvaluator.h"
#include "BrexLibrary.h"
#include "BrexReference.h"
#include "LibxmlDocument.h"
#include "validation/DiagnosticRule.h"

#include <QFileInfo>

#include <libxml/parser.h>

#include <algorithm>

BrexCheck::BrexCheck(QStringList rulesFolders, BrexOptions options)
    : m_rulesFolders(std::move(rulesFolders))
    , m_options(options)
{
    // libxml2 sets up its shared state once, before any thread uses it.
    xmlInitParser();
    startRun();
}

BrexCheck::~BrexCheck() = default;

void BrexCheck::startRun(const QStringList& /*documents*/)
{
    m_library = std::make_shared<const BrexLibrary>(m_rulesFolders, m_options.missingIsWarning
                                                                        ? ValidatorError::Warning
                                                                        : ValidatorError::Error);
}

void BrexCheck::failed(const QString& why, FileValidationReport& report) const
{
    report.rulesChecked = true;
    report.ruleFindings.append(
        {QString(), QString::fromLatin1(DiagnosticRule::brexError), 0, 0, ValidatorError::Error,
         QStringLiteral("Бизнес-правила к документу не применены: %1").arg(why), QString(), 0});
    ++report.ruleViolationCount;
}

void BrexCheck::checkRead(const LibxmlDocument& document, const QString& filename,
                          const QString& schemaName, FileValidationReport& report) const
{
    report.rulesChecked = true;
    using Doc = LibxmlDocument;
    const xmlNodePtr ident = Doc::child(document.root(), "identAndStatusSection");
    xmlNodePtr status = Doc::child(ident, "dmStatus");
    if (!status)
        status = Doc::child(ident, "pmStatus");
    const xmlNodePtr refIdent =
        Doc::child(Doc::child(Doc::child(status, "brexDmRef"), "dmRef"), "dmRefIdent");
    const xmlNodePtr code = Doc::child(refIdent, "dmCode");
    if (!code)
        return;

    const BrexLibrary::Chain chain =
        m_library->chain(BrexReference::fromDmRefIdent(refIdent), Doc::line(code),
                         QFileInfo(filename).absolutePath());
    for (const auto& set : chain.sets)
        report.rulesFiles.append(set->path());
    report.ruleFindings = chain.problems;
    report.ruleFindings += BrexEvaluator::evaluate(document, schemaName, chain.sets, m_options.sns);
    report.ruleViolationCount = int(std::count_if(
        report.ruleFindings.cbegin(), report.ruleFindings.cend(),
        [](const RuleFinding& finding) { return finding.level != ValidatorError::Warning; }));
}
