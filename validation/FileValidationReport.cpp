/*
 * Builds and queries the outcome of checking one document. Every constructor records the schema
 * check at once. addCheck and addFindings record further checks and stamp findings with the check
 * that made them. limitFindings and addUnlisted turn long runs of one rule into a note, and move
 * the count of hidden errors into the run's unlisted so that errorCount still counts them all.
 * status, conforms, wasChecked and notCheckable are computed from checks and findings at the time
 * of the call, so they should be asked after every check is added.
 */
#include "FileValidationReport.h"

#include "CheckKind.h"

#include <QHash>
#include <QPair>

#include <algorithm>

namespace {

// The schema check's id, read from CheckKind on first use and then kept for every report.
const QString& schemaId()
{
    static const QString id = CheckKind::schema().id;
    return id;
}

} // namespace

FileValidationReport::FileValidationReport(QString filename, QVector<Finding> findings,
                                           bool xmlStructureError, QString schema,
                                           SchemaSource::DataSource schemaSource)
    : filename(std::move(filename))
    , schema(std::move(schema))
    , schemaSource(schemaSource)
    , xmlStructureError(xmlStructureError)
    , findings(std::move(findings))
{
    // Every given finding that names no check is stamped with the schema check here.
    addCheck(schemaId());
}

FileValidationReport::FileValidationReport(QString filename, QString error, bool xmlStructureError,
                                           QString schema, SchemaSource::DataSource schemaSource)
    : filename(filename)
    , schema(std::move(schema))
    , schemaSource(schemaSource)
    , xmlStructureError(xmlStructureError)
    , findings{Finding(filename, error)}
{
    // The error becomes both the one finding's message and the check's reason, so the schema check
    // counts as not judged.
    addCheck(schemaId(), error);
}

FileValidationReport::FileValidationReport(QString filename, DocumentFault fault,
                                           bool xmlStructureError, QString schema,
                                           SchemaSource::DataSource schemaSource)
    : filename(filename)
    , schema(std::move(schema))
    , schemaSource(schemaSource)
    , xmlStructureError(xmlStructureError)
    , fault(fault)
    , findings{Finding(filename, QString())}
{
    // The fault goes on the run as well as on the report. The finding's message stays empty until
    // FaultText::word words it.
    addCheck(schemaId()).fault = std::move(fault);
}

void FileValidationReport::setRule(const QString& rule)
{
    for (Finding& finding : findings) {
        if (finding.getRule().isEmpty())
            finding.setRule(rule);
    }
}

void FileValidationReport::setRuleOfEvery(const QString& rule)
{
    for (Finding& finding : findings)
        finding.setRule(rule);
}

// Stamps every finding that still has no check before looking the check up, so findings appended
// straight to the vector go to the next check recorded. The returned reference points into checks
// and holds only until checks changes.
FileValidationReport::CheckRun& FileValidationReport::addCheck(const QString& check,
                                                               const QString& reason)
{
    for (Finding& finding : findings) {
        if (finding.getCheck().isEmpty())
            finding.setCheck(check);
    }
    auto known = std::find_if(checks.begin(), checks.end(),
                              [&check](const CheckRun& run) { return run.check == check; });
    if (known == checks.end()) {
        CheckRun run;
        run.check = check;
        run.reason = reason;
        checks.append(run);
        return checks.last();
    }
    // An empty reason never clears a reason already given.
    if (!reason.isEmpty())
        known->reason = reason;
    return *known;
}

void FileValidationReport::addFindings(const QString& check, const QVector<Finding>& found)
{
    // The check is recorded before appending, so the stamping in addCheck touches only earlier
    // findings. The new findings are then set to this check even if they named another.
    addCheck(check);
    findings.reserve(findings.size() + found.size());
    for (const Finding& finding : found) {
        findings.append(finding);
        findings.last().setCheck(check);
    }
}

// Works in three passes over the findings, keyed by check and rule, and skips keys in m_bounded.
// Example: perRule 2 and five Error findings of rule R. The first pass counts a total of 5. The
// second skips the first two and notes the level of the other three and that all three are errors.
// The third keeps two, appends a note for 3 more at Error level and adds 3 - 1 = 2 to the run's
// unlisted. The note itself counts as one error, so errorCount still gives 5.
void FileValidationReport::limitFindings(int perRule)
{
    // There is nothing to cut when the limit is off or the whole list fits.
    if (perRule <= 0 || findings.size() <= perRule)
        return;
    using Key = QPair<QString, QString>;
    struct Tally
    {
        int total = 0;
        int listed = 0;
        int unlistedErrors = 0;
        Finding::Level level = Finding::Warning;
    };
    QHash<Key, Tally> tallies;
    for (const Finding& finding : qAsConst(findings)) {
        const Key key{finding.getCheck(), finding.getRule()};
        if (!m_bounded.contains(key))
            ++tallies[key].total;
    }
    // If no key goes over the limit, the findings stay untouched, order included.
    if (std::none_of(tallies.cbegin(), tallies.cend(),
                     [perRule](const Tally& tally) { return tally.total > perRule; }))
        return;
    for (const Finding& finding : qAsConst(findings)) {
        const Key key{finding.getCheck(), finding.getRule()};
        if (m_bounded.contains(key))
            continue;
        Tally& tally = tallies[key];
        if (tally.listed++ < perRule)
            continue;
        // The note takes the highest level among the dropped findings. If all of them were
        // warnings it stays Warning, and no error moves to unlisted.
        tally.level = std::max(tally.level, finding.getLevel());
        tally.unlistedErrors += finding.getLevel() != Finding::Warning;
    }
    QVector<Finding> kept;
    kept.reserve(findings.size());
    // Reset so that the third pass can count the kept findings of each key again.
    for (Tally& tally : tallies)
        tally.listed = 0;
    for (Finding& finding : findings) {
        const Key key{finding.getCheck(), finding.getRule()};
        if (m_bounded.contains(key)) {
            kept.append(std::move(finding));
            continue;
        }
        Tally& tally = tallies[key];
        if (tally.listed >= perRule)
            continue;
        kept.append(std::move(finding));
        // The note goes right after the last kept finding of its key, and only when more remain: a
        // key with exactly perRule findings gets no note.
        if (++tally.listed < perRule || tally.total == perRule)
            continue;
        kept.append(unlistedNote(key.first, key.second, tally.level, tally.total - perRule));
        const auto run = std::find_if(checks.begin(), checks.end(), [&key](const CheckRun& run) {
            return run.check == key.first;
        });
        // The run is found by check id alone; the hidden errors are added only if that check has a
        // run.
        if (run != checks.end())
            run->unlisted += tally.unlistedErrors - (tally.level != Finding::Warning ? 1 : 0);
    }
    findings = std::move(kept);
}

void FileValidationReport::addUnlisted(const QString& check, const QString& rule,
                                       Finding::Level level, int count)
{
    // A count of zero or less records nothing, and the rule is not marked as bounded.
    if (count <= 0)
        return;
    CheckRun& run = addCheck(check);
    findings.append(unlistedNote(check, rule, level, count));
    // As in limitFindings, an error-level note counts as one of the hidden errors itself, so count
    // - 1 goes to unlisted.
    if (level != Finding::Warning)
        run.unlisted += count - 1;
    // Marks the rule so that a later limitFindings neither counts nor cuts its findings again.
    m_bounded.insert({check, rule});
}

Finding FileValidationReport::unlistedNote(const QString& check, const QString& rule,
                                           Finding::Level level, int count)
{
    // The note stands for the findings it leaves out: at their level, and counted as one of
    // them when they are errors.
    return Finding(check, rule, level, 0, 0,
                   QStringLiteral("ещё %1 нарушений правила %2 не показаны").arg(count).arg(rule));
}

const FileValidationReport::CheckRun* FileValidationReport::checkRun(const QString& check) const
{
    for (const CheckRun& run : checks) {
        if (run.check == check)
            return &run;
    }
    return nullptr;
}

FileValidationReport::Status FileValidationReport::status(const QString& check) const
{
    const CheckRun* run = checkRun(check);
    // A check that did not run, or that has a reason or a fault, is NotChecked whatever its
    // findings.
    if (!run || !run->judged())
        return Status::NotChecked;
    return errorCount(check) > 0 ? Status::Fail : Status::Pass;
}

int FileValidationReport::errorCount(const QString& check) const
{
    const CheckRun* run = checkRun(check);
    // Errors hidden behind notes, plus listed findings above Warning, with error-level notes among
    // them.
    return (run ? run->unlisted : 0) +
           int(std::count_if(findings.cbegin(), findings.cend(), [&check](const Finding& finding) {
               return finding.getLevel() != Finding::Warning && finding.getCheck() == check;
           }));
}

int FileValidationReport::errorCount() const
{
    int unlisted = 0;
    for (const CheckRun& run : checks)
        unlisted += run.unlisted;
    return unlisted +
           int(std::count_if(findings.cbegin(), findings.cend(), [](const Finding& finding) {
               return finding.getLevel() != Finding::Warning;
           }));
}

bool FileValidationReport::conforms() const
{
    // A report with no checks does not conform.
    return !checks.isEmpty() &&
           std::all_of(checks.cbegin(), checks.cend(),
                       [this](const CheckRun& run) { return status(run.check) == Status::Pass; });
}

bool FileValidationReport::wasChecked() const
{
    // A structure error alone makes this false. With no checks at all it is true.
    return !xmlStructureError && std::none_of(checks.cbegin(), checks.cend(),
                                              [](const CheckRun& run) { return !run.judged(); });
}

bool FileValidationReport::notCheckable() const
{
    const auto notApplicable = [](const CheckRun& run) {
        return run.notApplicable;
    };
    // Needs no structure error, no errors anywhere, at least one run marked notApplicable, and
    // every other run passing.
    return !xmlStructureError && errorCount() == 0 &&
           std::any_of(checks.cbegin(), checks.cend(), notApplicable) &&
           std::all_of(checks.cbegin(), checks.cend(), [&](const CheckRun& run) {
               return run.notApplicable || status(run.check) == Status::Pass;
           });
}
