#pragma once

#include <QMetaType>
#include <QString>
#include <QThread>

#include <memory>

class DocumentRules;
class SchemaCatalog;

// How a validation run goes about its work; the verdicts do not depend on any of it.
struct ValidationOptions
{
    // Documents checked at once.
    int jobs = QThread::idealThreadCount();
    // Each schema loaded once and shared by all documents, rather than once per document.
    bool shareGrammars = true;
    // Where compiled schemas are kept between runs; empty to keep none.
    QString grammarStoreDir;
    // Load the schemas of a newly chosen folder in the background, before any run needs them:
    // those the chosen documents name, and a bounded number of the others.
    bool loadSchemasAhead = false;
    // How long one document's check may take before it is given up on and reported as not
    // checked. Nothing can stop a check inside the parser (a schema pattern may backtrack for
    // hours), so the run goes on without it.
    int timeLimitMs = 60 * 1000;
    // Of one rule's findings in one document, no more are listed than this; the rest are
    // counted. 0 lists all.
    int findingsPerRule = 1000;
    // The schema check can be left out when only the other checks are wanted.
    bool checkSchema = true;
    // The business rules every well-formed document is also checked against; none when null.
    std::shared_ptr<DocumentRules> rules;
    // Where documents' schema addresses, and the addresses schemas include and import, are
    // looked up first; the schema folder is searched by file name for what it does not map.
    std::shared_ptr<const SchemaCatalog> catalog;
};

Q_DECLARE_METATYPE(ValidationOptions)
