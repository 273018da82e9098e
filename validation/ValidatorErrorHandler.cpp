/*
 * Receives the parser's warnings, errors and fatal errors for one document and turns each into a
 * record in the program's words, with the place of the schema declaration it concerns when one is
 * found. Errors and fatal errors pass through keep(), which moves UTF-8 faults to the bytes
 * themselves and writes the position of faults in other files into the message. setFilename()
 * comes before each document, clearing the records and the text pool.
 */
#include "ValidatorErrorHandler.h"

#include "IdReferencePlaces.h"
#include "SchemaDeclarationIndex.h"
#include "Utf8FaultLocator.h"

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <optional>

namespace {

// The parser tells the expansion limit apart from other fatal errors only by its text; the
// text comes from the parser's own message catalogue, so it matches whatever the language.
bool isExpansionLimit(const QString& message)
{
    // Computed once; with no catalogue or message the prefix is empty and no message counts as the
    // expansion limit.
    static const QString prefix = [] {
        std::unique_ptr<xercesc::XMLMsgLoader> loader(
            xercesc::XMLPlatformUtils::loadMsgSet(xercesc::XMLUni::fgXMLErrDomain));
        XMLCh text[512] = {};
        if (!loader || !loader->loadMsg(xercesc::XMLErrs::EntityExpansionLimitExceeded, text, 511))
            return QString();
        const QString full = XStr(text).q_str();
        return full.left(full.indexOf(QLatin1Char('{')));
    }();
    return !prefix.isEmpty() && message.startsWith(prefix);
}

} // namespace

void ValidatorErrorHandler::warning(const xercesc::SAXParseException& e)
{
    // Warnings skip keep(): their place stays as the parser gives it.
    record(translated(e, Finding::Warning));
}

void ValidatorErrorHandler::error(const xercesc::SAXParseException& e)
{
    if (m_idReferences) {
        if (const auto place =
                m_idReferences->placeOfMissing(Finding::parserText(e.getMessage()))) {
            // Rebuilt with the reference's place, keeping its message and entity, so keep()
            // handles it as any other error.
            keep(xercesc::SAXParseException(e.getMessage(), e.getPublicId(), e.getSystemId(),
                                            place->line, place->column),
                 Finding::Error);
            return;
        }
    }
    keep(e, Finding::Error);
}

void ValidatorErrorHandler::fatalError(const xercesc::SAXParseException& e)
{
    const Finding record = translated(e, Finding::FatalError);
    if (isExpansionLimit(record.getOriginalMsg())) {
        // Appended as translated, not through record(), so its texts are not pooled, before the
        // throw leaves the parser.
        errors.append(record);
        throw ExpansionLimitExceeded();
    }
    keep(e, Finding::FatalError);
}

void ValidatorErrorHandler::resetErrors()
{
    errors.clear();
    // The pool is cleared with the records, so it holds only the current document's texts.
    m_messages.clear();
}

void ValidatorErrorHandler::setFilename(const XStr& name)
{
    filename = name;
    m_filenameText = filename.q_str();
    resetErrors();
}

void ValidatorErrorHandler::setSchemaContext(
    DiagnosticTranslator::ValidatorSource validator, const OpenElements* openElements,
    QString schemaPath, std::shared_ptr<const SchemaDeclarationIndex> declarations)
{
    m_translator.setValidatorSource(std::move(validator));
    m_translator.setOpenElements(openElements);
    m_schemaPath = std::move(schemaPath);
    m_declarations = std::move(declarations);
}

Finding ValidatorErrorHandler::translated(const xercesc::SAXParseException& e, Finding::Level level)
{
    const DiagnosticTranslator::Reading reading =
        m_translator.read(Finding::parserText(e.getMessage()));
    Finding diagnostic(e, level, filename, reading.text);
    diagnostic.setRule(reading.rule);
    if (!m_schemaPath.isEmpty() && !reading.subjects.isEmpty()) {
        // The declaration index is built on the first finding that names subjects and kept until
        // setSchemaContext() replaces it.
        if (!m_declarations)
            m_declarations = SchemaDeclarationIndex::forSchema(m_schemaPath);
        const SchemaDeclarationIndex::Place place = m_declarations->find(reading.subjects);
        if (place.line > 0)
            diagnostic.setRelated({place.file, uint32_t(place.line), Finding::Role::Declaration});
    }
    return diagnostic;
}

void ValidatorErrorHandler::record(Finding diagnostic)
{
    diagnostic.shareTexts(m_filenameText, m_messages);
    errors.append(std::move(diagnostic));
}

void ValidatorErrorHandler::addError(const QString& msg, const QString& original)
{
    // Appended without shareTexts(), so its texts are not pooled.
    errors.append(Finding(filename.q_str(), msg, Finding::FatalError, original));
}

void ValidatorErrorHandler::keep(const xercesc::SAXParseException& e, Finding::Level level)
{
    const QString entity = XStr(e.getSystemId()).q_str();
    // A malformed byte sequence is reported where the parser's decoder had got to; the record
    // gives the place of the bytes themselves.
    std::optional<Utf8FaultLocator::Position> fault;
    // Only decoding faults trigger the rescan; when the file cannot be read or scans sound, the
    // parser's place stays.
    if (Utf8FaultLocator::isDecodingFault(XStr(e.getMessage()).q_str()))
        fault = Utf8FaultLocator::firstFault(entity);
    const XMLFileLoc line = fault ? fault->line : e.getLineNumber();
    const XMLFileLoc column = fault ? fault->column : e.getColumnNumber();

    // Compared with the text setFilename() stored; only a fault in the document itself keeps its
    // line and column on the record.
    if (entity == m_filenameText) {
        const xercesc::SAXParseException located(e.getMessage(), e.getPublicId(), e.getSystemId(),
                                                 line, column);
        record(translated(located, level));
        return;
    }
    // An error in another file (an external entity, a schema) still counts against the
    // document. Its position is in that file, so it goes into the message; the record points
    // at no line of the document.
    static const QString where = QStringLiteral("В файле %1, строка %2, столбец %3: %4");
    const Finding inner = translated(e, level);
    const auto placed = [&](const QString& text) {
        return where.arg(entity).arg(line).arg(column).arg(text);
    };
    Finding outer(filename.q_str(), placed(inner.getMsg()), level, placed(inner.getOriginalMsg()));
    // The related place found for the inner text is kept on the outer record.
    outer.setRelated(inner.getRelated());
    record(std::move(outer));
}
