#pragma once

#include "DocumentReferences.h"
#include "modules/LibxmlCheck.h"
#include "validation/CheckKind.h"

#include <QStringList>

#include <memory>

class ReferenceFolders;

// The reference check of a run: every data module and publication module a document refers
// to is in the document's folder or a reference folder, every illustration and other
// multimedia file it names through an entity is there too, and every id it refers to is that
// of one of its own elements or, for a fragment of another module, of that module's.
class ReferenceCheck : public LibxmlCheck
{
public:
    // With brexReferenceChecked, the reference to the document's BREX is left to the
    // business-rules check, which looks for it in the rules folders and tells when it is not
    // there.
    explicit ReferenceCheck(QStringList referenceFolders, bool brexReferenceChecked = false);
    ~ReferenceCheck() override;

    static const CheckKind& kind();

    QStringList checks() const override;
    using LibxmlCheck::startRun;
    // The folders of the run's documents are looked in after each document's own.
    void startRun(const QStringList& documents, std::shared_ptr<ModuleFolders> folders) override;
    void checkRead(const LibxmlDocument& document, const QString& filename,
                   const QString& schemaName, FileValidationReport& report) const override;
    void failed(const QString& why, FileValidationReport& report) const override;
    QVector<Finding> runFindings() const override;

private:
    // What is wrong with a reference to a module from a document in folder; empty when it
    // leads to the module and, for a fragment, to an element of it.
    QString unmatched(const DocumentReferences::ModuleReference& reference,
                      const QString& folder) const;

    const QStringList m_referenceFolders;
    const bool m_brexReferenceChecked;
    // Built anew for each run, while no document is being checked.
    std::shared_ptr<const ReferenceFolders> m_folders;
};
