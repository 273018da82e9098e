#pragma once

#include "ParserMessageCatalogue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class ComplexTypeInfo;
class DatatypeValidator;
class SchemaElementDecl;
class XMLValidator;
XERCES_CPP_NAMESPACE_END

class OpenElements;

// Puts the parser's messages about one document into the program's Russian, and says which
// declarations of the schema each message concerns. Owned by one parse's error handler, on its
// thread.
class DiagnosticTranslator
{
public:
    // What a declaration that a message concerns may be.
    enum class Kind { Element, Attribute, Type, Any };

    struct Subject
    {
        Kind kind;
        QString name;
        bool operator==(const Subject& other) const
        {
            return kind == other.kind && name == other.name;
        }
    };

    struct Reading
    {
        QString text;
        // The parser's name of the message, which identifies its rule to a person who looks it up
        // or filters by it; empty for a message the program cannot trace to the parser's table.
        QString rule;
        // Most telling first: the names the message gives, then the types being checked.
        QVector<Subject> subjects;
    };

    // Gives the parser's validator of the moment, whose state tells which type the value of a
    // message failed; none for checks without a schema. The parser may change validators
    // within a parse, hence asked each time.
    using ValidatorSource = std::function<const XERCES_CPP_NAMESPACE::XMLValidator*()>;
    void setValidatorSource(ValidatorSource source) { m_validator = std::move(source); }
    // The document's open elements, whose innermost is the last resort of a message's subject.
    void setOpenElements(const OpenElements* elements) { m_openElements = elements; }

    Reading read(const QString& original);
    // The Russian text alone, for messages read without a document being checked.
    static QString translate(const QString& original);

    // Allowed values named after a message about a value outside its enumeration.
    static constexpr int listedValues = 20;

private:
    // What the parse is at when a message comes: the types being checked and the innermost
    // open elements. Equal for the repeats of one fault.
    struct Context
    {
        XERCES_CPP_NAMESPACE::ComplexTypeInfo* complexType = nullptr;
        const XERCES_CPP_NAMESPACE::DatatypeValidator* simpleType = nullptr;
        const XERCES_CPP_NAMESPACE::SchemaElementDecl* open = nullptr;
        const XERCES_CPP_NAMESPACE::SchemaElementDecl* enclosing = nullptr;
        bool schema = false;
        bool operator==(const Context& other) const
        {
            return complexType == other.complexType && simpleType == other.simpleType &&
                   open == other.open && enclosing == other.enclosing && schema == other.schema;
        }
    };
    struct Key
    {
        QString original;
        Context context;
        bool operator==(const Key& other) const
        {
            return original == other.original && context == other.context;
        }
    };
    friend uint qHash(const Key& key, uint seed);

    Context currentContext() const;
    Reading readAfresh(const QString& original, const Context& context) const;
    // Appends what the parse knows beyond the text: the allowed values of a value that
    // failed, and the types, attributes and elements being checked.
    void addContext(const ParserMessageCatalogue::Entry& entry, const Context& context,
                    Reading& reading) const;

    ValidatorSource m_validator;
    const OpenElements* m_openElements = nullptr;
    // A document with many diagnostics repeats a few faults.
    QHash<Key, Reading> m_readings;
};
