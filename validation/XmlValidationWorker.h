#pragma once

#include "DocumentOutcome.h"
#include "FileValidationReport.h"
#include "SchemaSource.h"
#include "ValidationOptions.h"

#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

#include "SchemaGrammarCache.h"

// Checks the documents of a run one after the other on the validation thread and reports
// one FileValidationReport per document, then what the run found about itself.
class XmlValidationWorker : public QObject
{
    Q_OBJECT

public:
    // Of a newly chosen folder's schemas that no chosen document names, no more are loaded
    // ahead than this: a real set holds a few dozen.
    static constexpr int maxSchemasLoadedAhead = 48;

    XmlValidationWorker();
    ~XmlValidationWorker() override;

    // The schema address the document names (xsi:noNamespaceSchemaLocation of its root);
    // empty when it names none or cannot be read, with the reader's complaint in readerError
    // when it is not well-formed before its root ends.
    static QString readSchemaLocation(const QString& xmlFilename, QString* readerError);
    // The schema file an address names: the last segment of a web address, a local address
    // as it stands; empty when it does not end in ".xsd".
    static QString getXsdFilenameFromUrl(const QString& url);
    // The schemas of a folder: its readable files named *.xsd in any letter case, as files
    // copied from other systems are. The window lists, and the runs use, these.
    static QFileInfoList schemaFiles(const QString& folder);

    // Lets at most `count` reports wait for their receiver, each released by reportTaken(),
    // so the run neither waits for the receiver report by report nor piles reports up when
    // the receiver is busy. 0, the default, sends every report at once. Set before a run.
    void limitReportsInFlight(int count) { m_maxReportsInFlight = count; }

public slots:
    void run(QStringList xmlFiles);
    // Checks some documents of a run again, with the checks beyond the schema looking things up
    // among all the documents of the run (`scope`), as they did in the run itself.
    void recheck(QStringList xmlFiles, QStringList scope);
    void cancel();
    void reportTaken() { --m_reportsInFlight; }
    void reset();
    void setXsdDir(QString path, SchemaSource::DataSource source);
    // Ignored during a run.
    void setOptions(ValidationOptions options);
    // The documents chosen for the next run: the schemas they name are loaded ahead first.
    void setDocumentsToCome(QStringList documents);

signals:
    // What the run found about itself rather than about a document.
    void complete(QVector<Finding> runFindings, bool xmlStructureError);
    void errorsForFile(FileValidationReport report);
    void error(const QString& text);
    // After the last report of a cancelled run, or at once when no run was in progress.
    void cancelled();

private:
    void checkDocuments(QStringList xmlFiles, const QStringList& scope);

    // What a document's check reads. Each check owns a share of it: a check given up on may run
    // on long after its run, its worker and the schema folder are gone.
    struct CheckContext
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

    // These run on several threads at once, and only read the context.
    // The schema check, then the business rules when the run has them.
    static DocumentOutcome checkDocument(const QString& filename, const CheckContext& context);
    static DocumentOutcome validateFile(const QString& filename, const CheckContext& context);
    // Fills the report of the schema check; true when the schema itself could not be used.
    static bool validateInternal(const QString& filename, const QString& schema,
                                 const CheckContext& context, DocumentOutcome& outcome);
    static bool checkXmlStructure(const QString& filename, DocumentOutcome& outcome);
    // The report of a document whose checks were given up on, each named as not checked.
    static DocumentOutcome overTime(const QString& filename, int limitMs,
                                    const QStringList& checks);
    // The report of a document that only the checks beyond the schema read: the file can be
    // read, and which schema it names.
    static DocumentOutcome readableOnly(const QString& filename);
    static SchemaGrammarCache::SchemaOf schemaOfDocument(QHash<QString, QString> schemas);
    // The qualified name of the document's root element; empty when it cannot be read.
    static QString rootElement(const QString& xmlFilename);
    void parseSchemaDir();
    // The grammars of the schema folder in use, kept from run to run while the folder is.
    const std::shared_ptr<SchemaGrammarCache>& grammars();
    // Lets the grammars of the folder left go, those still loading ahead included.
    void releaseGrammars();
    bool stopRequested() const;
    void waitForRoomForReport();

    QStringList files;
    QString xsdDir;
    SchemaSource::DataSource xsdSource = SchemaSource::Local;
    QHash<QString, QString> schemas;
    bool m_xmlStructureError = false;
    bool m_cancel = false;
    int m_maxReportsInFlight = 0;
    int m_reportsInFlight = 0;
    std::atomic<bool> m_runningValidation{false};
    ValidationOptions m_options;
    std::shared_ptr<SchemaGrammarCache> m_grammars;
    QString m_grammarsDir;
    QStringList m_documentsToCome;
};
