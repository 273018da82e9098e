#pragma once

#include "DiagnosticTranslator.h"
#include "Finding.h"
#include "XStr.h"

#include <QSet>
#include <QVector>
#include <xercesc/sax/ErrorHandler.hpp>

#include <memory>

class IdReferencePlaces;
class SchemaDeclarationIndex;

// Collects the parser's diagnostics about one document, those that Xerces attributes to another
// entity (an external entity, a schema) included: every error the parser counts is a record.
class ValidatorErrorHandler : public XERCES_CPP_NAMESPACE::ErrorHandler
{
public:
    // Thrown out of a parse once the document has exceeded the entity expansion limit. The
    // parser goes on after a fatal error, and here going on means expanding without end.
    struct ExpansionLimitExceeded
    {
    };

    ~ValidatorErrorHandler() override = default;

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    void resetErrors() override;

    void setFilename(const XStr& name);
    // What the schema check knows beyond a message's text: the parser's validator, and the
    // schema whose declarations place what messages name. Cleared before the parser goes.
    // The schema's declarations, when known, save reading them.
    void setSchemaContext(DiagnosticTranslator::ValidatorSource validator,
                          const OpenElements* openElements, QString schemaPath,
                          std::shared_ptr<const SchemaDeclarationIndex> declarations);
    void clearSchemaContext()
    {
        setSchemaContext({}, nullptr, QString(), nullptr);
        m_idReferences = nullptr;
    }
    // Where the document refers to ids, so that a missing one is reported at its reference
    // rather than at the end of the document. Cleared with the schema context.
    void setIdReferences(const IdReferencePlaces* places) { m_idReferences = places; }
    // Adds a fatal diagnostic of the program's own about the document, at no particular line;
    // original is the same text in the parser's words where it carries a parser's message.
    void addError(const QString& msg, const QString& original = QString());
    void append(const QVector<Finding>& records) { errors += records; }
    const QVector<Finding>& getErrors() const { return errors; }
    size_t getErrorsCount() const { return size_t(errors.size()); }

private:
    void keep(const XERCES_CPP_NAMESPACE::SAXParseException& e, Finding::Level level);
    // The parser's message in the program's words, at the declaration it concerns.
    Finding translated(const XERCES_CPP_NAMESPACE::SAXParseException& e, Finding::Level level);
    // Adds a record whose texts share the copies already kept: a document with thousands of
    // diagnostics repeats a few messages, and its name, thousands of times.
    void record(Finding diagnostic);

    XStr filename;
    QString m_filenameText;
    QSet<QString> m_messages;
    QVector<Finding> errors;
    DiagnosticTranslator m_translator;
    QString m_schemaPath;
    // Read when a message first needs it: most documents conform, and reading a schema's
    // declarations costs as much as checking many documents against it.
    std::shared_ptr<const SchemaDeclarationIndex> m_declarations;
    const IdReferencePlaces* m_idReferences = nullptr;
};
