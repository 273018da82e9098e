#include "FileValidationReport.h"

#include "CheckKind.h"

#include <algorithm>

namespace {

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
    addCheck(schemaId(), error);
}

void FileValidationReport::setRule(const QString& rule)
{
    for (Finding& finding : findings) {
        if (finding.getRule().isEmpty())
            finding.setRule(rule);
    }
}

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
        checks.append({check, reason, {}});
        return checks.last();
    }
    if (!reason.isEmpty())
        known->reason = reason;
    return *known;
}

void FileValidationReport::addFindings(const QString& check, const QVector<Finding>& found)
{
    addCheck(check);
    findings.reserve(findings.size() + found.size());
    for (const Finding& finding : found) {
        findings.append(finding);
        findings.last().setCheck(check);
    }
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
    if (!run || !run->reason.isEmpty())
        return Status::NotChecked;
    return errorCount(check) > 0 ? Status::Fail : Status::Pass;
}

int FileValidationReport::errorCount(const QString& check) const
{
    return int(std::count_if(findings.cbegin(), findings.cend(), [&check](const Finding& finding) {
        return finding.getLevel() != Finding::Warning && finding.getCheck() == check;
    }));
}

int FileValidationReport::errorCount() const
{
    return int(std::count_if(findings.cbegin(), findings.cend(), [](const Finding& finding) {
        return finding.getLevel() != Finding::Warning;
    }));
}

bool FileValidationReport::conforms() const
{
    return !checks.isEmpty() &&
           std::all_of(checks.cbegin(), checks.cend(),
                       [this](const CheckRun& run) { return status(run.check) == Status::Pass; });
}

bool FileValidationReport::wasChecked() const
{
    return !xmlStructureError &&
           std::none_of(checks.cbegin(), checks.cend(),
                        [](const CheckRun& run) { return !run.reason.isEmpty(); });
}

bool FileValidationReport::notCheckable() const
{
    const auto notApplicable = [](const CheckRun& run) {
        return run.notApplicable;
    };
    return !xmlStructureError && errorCount() == 0 &&
           std::any_of(checks.cbegin(), checks.cend(), notApplicable) &&
           std::all_of(checks.cbegin(), checks.cend(), [&](const CheckRun& run) {
               return run.notApplicable || status(run.check) == Status::Pass;
           });
}
