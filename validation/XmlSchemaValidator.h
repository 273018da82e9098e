#pragma once

#include "ValidatorErrorHandler.h"
#include "XStr.h"

#include <QObject>
#include <QVector>

class SchemaCatalog;
class SchemaGrammarCache;
struct CompiledSchema;

// Runs one check of one document: either the structure check (well-formedness only) or the
// schema check against one XSD file. Used once, then dropped.
class XmlSchemaValidator : public QObject
{
    Q_OBJECT

public:
    XmlSchemaValidator() = default;

    void setSchema(const XStr& schema);
    void setSchema(const QString& schema);
    // Schemas loaded once for a whole run; without it, each check loads its schema itself.
    void setGrammarCache(SchemaGrammarCache* cache) { grammarCache = cache; }
    // The catalog a schema loaded without the cache resolves its includes and imports through.
    void setCatalog(const SchemaCatalog* catalog) { m_catalog = catalog; }

    bool validate(const XStr& xml);
    bool validate(const QString& xml);
    bool checkXmlStructure(const XStr& xml);

    bool isSchemaError() const { return schemaError; }
    bool isXmlStructureError() const { return xmlStructureError; }
    // The schema check met something only a fault of the document's structure could cause (a
    // fatal error, a warning of the scanner, a stopped parse), so the structure check has to
    // judge it. A document the schema check read without any of these is well-formed.
    bool isPossiblyMalformed() const { return possiblyMalformed; }
    size_t getErrorCount() const { return errorCount; }
    const QVector<Finding>& getErrors() const { return validatorErrorHandler.getErrors(); }
    // Warnings that location hints of the document were not followed; also among the records.
    const QVector<Finding>& getRefusedHints() const { return refusedHints; }

    // Entity expansions allowed in one document before the parse is stopped.
    static constexpr unsigned int entityExpansionLimit = 50000;

private:
    // The schema check's parse; false when it was stopped short. Tells whether the document
    // has elements of the XInclude namespace.
    template<typename Parser>
    bool parseAgainstSchema(const XStr& xml, const QString& schemaPath,
                            const CompiledSchema& grammar, bool* usesXInclude);

    XStr schemaFilename;
    bool schemaError = false;
    bool xmlStructureError = false;
    bool possiblyMalformed = false;
    size_t errorCount = 0;
    ValidatorErrorHandler validatorErrorHandler;
    QVector<Finding> refusedHints;
    SchemaGrammarCache* grammarCache = nullptr;
    const SchemaCatalog* m_catalog = nullptr;
};
