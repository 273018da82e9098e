#pragma once

#include <QMetaType>
#include <QString>
#include <QThread>

#include <memory>

class DocumentRules;

// How a validation run goes about its work; the verdicts do not depend on any of it.
struct ValidationOptions
{
    // Documents checked at once.
    int jobs = QThread::idealThreadCount();
    // Each schema loaded once and shared by all documents, rather than once per document.
    bool shareGrammars = true;
    // Where compiled schemas are kept between runs; empty to keep none.
    QString grammarStoreDir;
    // Load every schema of a newly chosen folder in the background, before any run needs it.
    bool loadSchemasAhead = false;
    // The business rules every well-formed document is also checked against; none when null.
    std::shared_ptr<DocumentRules> rules;
};

Q_DECLARE_METATYPE(ValidationOptions)
