#pragma once

#include "DocumentOutcome.h"
#include "SchemaSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class DocumentRules;
class SchemaCatalog;
class SchemaGrammarCache;

// The check of one document: a function of its path and of what the documents of a run share,
// which returns the document's report. Runs on several threads at once and only reads the
// context.
class DocumentCheck
{
public:
    // What a document's check reads. Each check owns a share of it: a check given up on may run
    // on long after its run, its worker and the schema folder are gone.
    struct Context
    {
        QHash<QString, QString> schemas;
        SchemaSource::DataSource source = SchemaSource::Local;
        std::shared_ptr<SchemaGrammarCache> grammars;
        bool checkSchema = true;
        int findingsPerRule = 0;
        // The business rules of the run; none when it has none.
        std::shared_ptr<DocumentRules> rules;
        std::shared_ptr<const SchemaCatalog> catalog;
    };

    DocumentCheck() = delete;

    // The schema check, then the checks beyond the schema when the run has them, with the
    // findings listed as far as the run's bound.
    static DocumentOutcome run(const QString& filename, const Context& context);
    // The report of a document whose checks were given up on, each named as not checked.
    static DocumentOutcome overTime(const QString& filename, int limitMs,
                                    const QStringList& checks);

    // The schema address the document names (xsi:noNamespaceSchemaLocation of its root);
    // empty when it names none or cannot be read, with the reader's complaint in readerError
    // when it is not well-formed before its root ends. Needs Xerces set up for the documents
    // Qt's reader refuses.
    static QString readSchemaLocation(const QString& xmlFilename, QString* readerError);
    // The schema file an address names: the last segment of a web address, a local address
    // as it stands; empty when it does not end in ".xsd".
    static QString getXsdFilenameFromUrl(const QString& url);

private:
    static DocumentOutcome checkDocument(const QString& filename, const Context& context);
    static DocumentOutcome validateFile(const QString& filename, const Context& context);
    // Fills the report of the schema check; true when the schema itself could not be used.
    static bool validateInternal(const QString& filename, const QString& schema,
                                 const Context& context, DocumentOutcome& outcome);
    static bool checkXmlStructure(const QString& filename, DocumentOutcome& outcome);
    // The report of a document that only the checks beyond the schema read: the file can be
    // read, and which schema it names.
    static DocumentOutcome readableOnly(const QString& filename);
    // The qualified name of the document's root element; empty when it cannot be read.
    static QString rootElement(const QString& xmlFilename);
};
