#include "XmlSchemaValidator.h"

#include "BoundedParser.h"
#include "DiagnosticRule.h"
#include "IdReferencePlaces.h"
#include "OfflineEntityResolver.h"
#include "OpenElements.h"
#include "SchemaDeclarationIndex.h"
#include "SchemaGrammarCache.h"

#include <QFileInfo>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <memory>
#include <optional>

using namespace xercesc;

namespace {

// Settings every parse gets, whatever it checks: no network, and bounded nesting, entity
// expansion and memory.
template<typename Parser> class GuardedParser
{
public:
    GuardedParser(const QString& document, const QString& schemaDir,
                  const QString& chosenSchema = QString(), XMLGrammarPool* pool = nullptr)
        : resolver(schemaDir, chosenSchema)
        , parser(pool, XmlSchemaValidator::entityExpansionLimit,
                 CappedMemoryManager::capForFile(QFileInfo(document).size()))
    {
        parser.setXMLEntityResolver(&resolver);
    }

    // The blocked remote references become diagnostics of the document itself.
    void reportBlocked(ValidatorErrorHandler& handler) const
    {
        for (const QString& url : resolver.blockedReferences()) {
            handler.addError(
                QStringLiteral("Внешний ресурс %1 не загружен: при проверке обращения к сети "
                               "не выполняются, а файла с таким именем нет в папке схем")
                    .arg(url));
        }
    }

    // Said after Xerces' own message, which gives the cut limit as a bare number.
    void explainExpansionLimit(ValidatorErrorHandler& handler) const
    {
        if (!parser.expansionLimitCut())
            return;
        handler.addError(QStringLiteral("Раскрытые сущности документа длиннее %1 символов; "
                                        "документ дальше не читается")
                             .arg(BoundedParser<Parser>::expansionBudget));
    }

    // True, with the document's diagnostic, when the memory cap ended the parse; otherwise
    // the machine itself ran out of memory, which the caller reports.
    bool explainMemoryCap(ValidatorErrorHandler& handler) const
    {
        if (!parser.memoryCapReached())
            return false;
        handler.addError(QStringLiteral("Разбор документа требует больше %1 МБ памяти "
                                        "(вероятно, сущности раскрываются в огромный текст); "
                                        "документ дальше не читается")
                             .arg(parser.memoryCap() >> 20));
        return true;
    }

    // Parses xml; false when the parse was stopped short (a broken tree, one of the limits),
    // with the reason recorded where there is one.
    bool parse(const XStr& xml, ValidatorErrorHandler& handler)
    {
        try {
            parser.parse(xml);
            return true;
        } catch (const DOMException&) {
        } catch (const ValidatorErrorHandler::ExpansionLimitExceeded&) {
            explainExpansionLimit(handler);
        } catch (const typename BoundedParser<Parser>::LimitExceeded&) {
        } catch (const OutOfMemoryException&) {
            if (!explainMemoryCap(handler))
                throw;
        }
        return false;
    }

    OfflineEntityResolver resolver;
    BoundedParser<Parser> parser;
};

size_t countErrors(const QVector<Finding>& records)
{
    return size_t(std::count_if(records.cbegin(), records.cend(),
                                [](const Finding& e) { return e.getLevel() != Finding::Warning; }));
}

} // namespace

void XmlSchemaValidator::setSchema(const XStr& schema)
{
    schemaFilename = schema;
}

void XmlSchemaValidator::setSchema(const QString& schema)
{
    setSchema(XStr(schema));
}

bool XmlSchemaValidator::validate(const QString& xml)
{
    return validate(XStr(xml));
}

bool XmlSchemaValidator::validate(const XStr& xml)
{
    if (xml.isEmpty())
        return false;
    if (schemaFilename.isEmpty()) {
        schemaError = true;
        return false;
    }

    const QString schemaPath = schemaFilename.q_str();
    const SchemaGrammarCache::Schema grammar =
        grammarCache ? grammarCache->grammarFor(schemaPath)
                     : SchemaGrammarCache::load(schemaPath, m_catalog);
    validatorErrorHandler.setFilename(xml);
    // A schema that did not load cleanly cannot judge the document.
    if (!grammar->problems.isEmpty()) {
        schemaError = true;
        for (const QString& problem : grammar->problems)
            validatorErrorHandler.addError(problem, grammar->originalProblems.value(problem));
        errorCount = validatorErrorHandler.getErrorsCount();
        return false;
    }

    // Only XInclude needs the document tree; without one the same scanner reports the same
    // diagnostics in a fraction of the time. A document that turns out to use it is read again
    // with the tree.
    bool usesXInclude = false;
    bool parsed = parseAgainstSchema<SAXParser>(xml, schemaPath, *grammar, &usesXInclude);
    if (usesXInclude) {
        validatorErrorHandler.setFilename(xml);
        refusedHints.clear();
        xmlStructureError = false;
        parsed = parseAgainstSchema<XercesDOMParser>(xml, schemaPath, *grammar, nullptr);
    }
    if (!parsed)
        return false;
    validatorErrorHandler.append(refusedHints);
    // Every error counted is one of the records.
    errorCount = countErrors(validatorErrorHandler.getErrors());
    return errorCount == 0;
}

template<typename Parser>
bool XmlSchemaValidator::parseAgainstSchema(const XStr& xml, const QString& schemaPath,
                                            const CompiledSchema& grammar, bool* usesXInclude)
{
    GuardedParser<Parser> guarded(xml.q_str(), QFileInfo(schemaPath).absolutePath(), schemaPath,
                                  grammar.pool.get());
    BoundedParser<Parser>& parser = guarded.parser;
    parser.useCachedGrammarInParse(true);

    parser.setExternalNoNamespaceSchemaLocation(schemaFilename);
    parser.setValidationScheme(Parser::Val_Always);
    parser.setErrorHandler(&validatorErrorHandler);
    parser.setValidateAnnotations(false);
    parser.setDoNamespaces(true);
    if constexpr (std::is_same_v<Parser, XercesDOMParser>)
        parser.setDoXInclude(true);
    parser.setDoSchema(true);
    parser.setValidationConstraintFatal(true);
    parser.setExitOnFirstFatalError(false);

    // The handler outlives the parser it asks about the types being checked.
    struct SchemaContext
    {
        ValidatorErrorHandler& handler;
        ~SchemaContext() { handler.clearSchemaContext(); }
    } context{validatorErrorHandler};
    // Only the scanner without a tree tells its elements to a second handler; with the tree,
    // messages are placed by what they name alone.
    OpenElements openElements;
    const OpenElements* followed = nullptr;
    // Likewise, only that scanner tells where the document refers to ids.
    std::optional<IdReferencePlaces> idReferences;
    if constexpr (std::is_same_v<Parser, SAXParser>) {
        parser.installAdvDocHandler(&openElements);
        followed = &openElements;
        idReferences.emplace(parser.locator(), xml.q_str());
        parser.installAdvDocHandler(&*idReferences);
        validatorErrorHandler.setIdReferences(&*idReferences);
    }
    validatorErrorHandler.setSchemaContext([&parser] { return &parser.getValidator(); }, followed,
                                           schemaPath, grammar.declarations);
    const bool parsed = guarded.parse(xml, validatorErrorHandler);
    if (usesXInclude)
        *usesXInclude = parser.metXInclude();
    if (!parsed) {
        xmlStructureError = true;
        possiblyMalformed = true;
        errorCount = validatorErrorHandler.getErrorsCount();
        return false;
    }
    // Validity errors come as errors; the scanner's own faults as fatal errors or warnings.
    const QVector<Finding>& records = validatorErrorHandler.getErrors();
    possiblyMalformed = std::any_of(records.cbegin(), records.cend(), [](const Finding& e) {
        return e.getLevel() != Finding::Error;
    });
    guarded.reportBlocked(validatorErrorHandler);
    for (const QString& location : guarded.resolver.refusedLocations()) {
        Finding hint(xml.q_str(),
                     QStringLiteral("Указание схемы %1 в документе не использовано: документ "
                                    "проверяется только по схемам из папки схем")
                         .arg(location),
                     Finding::Warning);
        hint.setRule(DiagnosticRule::schemaHintIgnored);
        refusedHints.append(hint);
    }
    return true;
}

bool XmlSchemaValidator::checkXmlStructure(const XStr& xml)
{
    // Well-formedness needs no document tree: the same scanner without one reports the same
    // diagnostics in a third of the time. The external DTD subset is read (offline, like every
    // entity): a document whose DTD cannot be read is not well-formed XML as far as the checks go.
    GuardedParser<SAXParser> guarded(xml.q_str(), QString());
    BoundedParser<SAXParser>& parser = guarded.parser;
    parser.useCachedGrammarInParse(false);

    parser.setValidationScheme(SAXParser::Val_Never);
    validatorErrorHandler.setFilename(xml);
    parser.setErrorHandler(&validatorErrorHandler);
    parser.setValidateAnnotations(false);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setExitOnFirstFatalError(false);

    if (!guarded.parse(xml, validatorErrorHandler)) {
        xmlStructureError = true;
        errorCount = validatorErrorHandler.getErrorsCount();
        return false;
    }
    errorCount = validatorErrorHandler.getErrorsCount();
    return errorCount == 0;
}
