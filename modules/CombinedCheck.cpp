/*
 * Passes each call on to the held LibxmlChecks in their order and concatenates their check ids and
 * run findings. check() reads the document once, with the shared size limit, and hands that tree
 * to every check.
 */
#include "CombinedCheck.h"

#include "ModuleFolders.h"

CombinedCheck::CombinedCheck(QVector<std::shared_ptr<LibxmlCheck>> checks)
    : m_checks(std::move(checks))
{}

QStringList CombinedCheck::checks() const
{
    QStringList ids;
    for (const auto& check : m_checks)
        ids += check->checks();
    return ids;
}

void CombinedCheck::startRun(const QStringList& documents)
{
    // One listing of each folder for the run: the checks see the same modules.
    const auto folders = std::make_shared<ModuleFolders>();
    // Every check gets the same folders pointer.
    for (const auto& check : m_checks)
        check->startRun(documents, folders);
}

void CombinedCheck::check(const QString& filename, const QString& schemaName,
                          FileValidationReport& report) const
{
    QString why;
    const std::unique_ptr<LibxmlDocument> document =
        LibxmlDocument::read(filename, LibxmlCheck::maxDocumentBytes, &why);
    // The loop runs even when reading failed, so each check records the same unreadable reason in
    // the report.
    for (const auto& check : m_checks) {
        if (document)
            check->checkRead(*document, filename, schemaName, report);
        else
            check->failed(LibxmlCheck::unreadable(why), report);
    }
}

void CombinedCheck::failed(const QString& why, FileValidationReport& report) const
{
    for (const auto& check : m_checks)
        check->failed(why, report);
}

QVector<Finding> CombinedCheck::runFindings() const
{
    QVector<Finding> findings;
    for (const auto& check : m_checks)
        findings += check->runFindings();
    return findings;
}
