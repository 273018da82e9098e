#pragma once

#include "LibxmlCheck.h"

#include <QVector>

#include <memory>

// Several checks that read the document with libxml2, given one reading of each document
// between them: a folder's documents are read once however many such checks are asked for.
class CombinedCheck : public DocumentRules
{
public:
    explicit CombinedCheck(QVector<std::shared_ptr<LibxmlCheck>> checks);

    QStringList checks() const override;
    void startRun(const QStringList& documents) override;
    void check(const QString& filename, const QString& schemaName,
               FileValidationReport& report) const override;
    void failed(const QString& why, FileValidationReport& report) const override;
    QVector<Finding> runFindings() const override;

private:
    const QVector<std::shared_ptr<LibxmlCheck>> m_checks;
};
