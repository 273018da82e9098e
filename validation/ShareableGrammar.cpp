/*
 * Walks every schema grammar in a pool and makes Xerces build, ahead of time, what it would
 * otherwise build lazily on first use: content models, their printed form, and the character maps
 * of range tokens in pattern regular expressions. From complex types, element declarations, global
 * attributes and user-defined types it reaches each datatype validator, follows its base chain,
 * list item type and union members, and keeps one set of those seen. prepare() builds the built-in
 * types first, then walks the pool and locks it.
 */
#include "ShareableGrammar.h"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/util/regx/RangeToken.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>
#include <xercesc/util/regx/Token.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/datatype/ListDatatypeValidator.hpp>
#include <xercesc/validators/datatype/UnionDatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>

#include <mutex>
#include <unordered_set>

using namespace xercesc;

namespace {

// The parts of a regular expression Xerces keeps to itself. Naming them through a derived
// class gives pointers to the members that apply to any expression.
struct RegexParts : RegularExpression
{
    // A pointer to a protected member, named through the derived class, can be applied to any
    // RegularExpression object, not only to a RegexParts.
    static Token* tree(const RegularExpression& regex) { return regex.*(&RegexParts::fTokenTree); }
    static RangeToken* firstChar(const RegularExpression& regex)
    {
        return regex.*(&RegexParts::fFirstChar);
    }
    static RangeToken* wordRange() { return fWordRange; }
};

struct DatatypeParts : DatatypeValidator
{
    static RegularExpression* regex(const DatatypeValidator& validator)
    {
        // getRegex is protected too, so it is called through a member-function pointer taken the
        // same way.
        return (validator.*(&DatatypeParts::getRegex))();
    }
};

void buildMaps(const Token* token)
{
    if (!token)
        return;
    // Only range tokens carry a character map; every other kind is only descended into, so the
    // whole tree is covered.
    if (token->getTokenType() == Token::T_RANGE || token->getTokenType() == Token::T_NRANGE)
        static_cast<RangeToken*>(const_cast<Token*>(token))->createMap();
    for (XMLSize_t i = 0; i < token->size(); ++i)
        buildMaps(token->getChild(i));
}

class DatatypeWalk
{
public:
    void visit(DatatypeValidator* validator)
    {
        // Stops at the first validator already seen: its bases, item type and members were handled
        // with it, so a base chain shared by many types is walked once.
        for (; validator && m_seen.insert(validator).second;
             validator = validator->getBaseValidator()) {
            if (const RegularExpression* regex = DatatypeParts::regex(*validator)) {
                buildMaps(RegexParts::tree(*regex));
                buildMaps(RegexParts::firstChar(*regex));
            }
            if (validator->getType() == DatatypeValidator::List)
                visit(static_cast<ListDatatypeValidator*>(validator)->getItemTypeDTV());
            if (validator->getType() == DatatypeValidator::Union) {
                if (RefVectorOf<DatatypeValidator>* members =
                        static_cast<UnionDatatypeValidator*>(validator)
                            ->getMemberTypeValidators()) {
                    for (XMLSize_t i = 0; i < members->size(); ++i)
                        visit(members->elementAt(i));
                }
            }
        }
    }

    void visitAll(RefHashTableOf<DatatypeValidator>* registry)
    {
        if (!registry)
            return;
        // false: the enumerator does not take ownership of the table.
        RefHashTableOfEnumerator<DatatypeValidator> each(registry, false);
        while (each.hasMoreElements())
            visit(&each.nextElement());
    }

private:
    std::unordered_set<const DatatypeValidator*> m_seen;
};

void prepareType(ComplexTypeInfo& type, DatatypeWalk& datatypes)
{
    // Both results are discarded; the calls are made for the content model and printed form they
    // build and keep in the type.
    type.getContentModel();
    type.getFormattedContentModel();
    XMLAttDefList& attributes = type.getAttDefList();
    for (XMLSize_t i = 0; i < attributes.getAttDefCount(); ++i)
        datatypes.visit(static_cast<SchemaAttDef&>(attributes.getAttDef(i)).getDatatypeValidator());
    datatypes.visit(type.getDatatypeValidator());
    datatypes.visit(type.getBaseDatatypeValidator());
}

void prepareSchema(SchemaGrammar& schema, DatatypeWalk& datatypes)
{
    if (RefHashTableOf<ComplexTypeInfo>* types = schema.getComplexTypeRegistry()) {
        RefHashTableOfEnumerator<ComplexTypeInfo> each(types, false);
        while (each.hasMoreElements())
            prepareType(each.nextElement(), datatypes);
    }
    RefHash3KeysIdPoolEnumerator<SchemaElementDecl> elements = schema.getElemEnumerator();
    while (elements.hasMoreElements()) {
        SchemaElementDecl& element = elements.nextElement();
        if (ComplexTypeInfo* type = element.getComplexTypeInfo())
            prepareType(*type, datatypes);
        datatypes.visit(element.getDatatypeValidator());
    }
    if (RefHashTableOf<XMLAttDef>* attributes = schema.getAttributeDeclRegistry()) {
        RefHashTableOfEnumerator<XMLAttDef> each(attributes, false);
        while (each.hasMoreElements())
            datatypes.visit(static_cast<SchemaAttDef&>(each.nextElement()).getDatatypeValidator());
    }
    // Also covers named simple types no declaration uses; the built-in registry is left to
    // prepareBuiltIns().
    if (DatatypeValidatorFactory* registry = schema.getDatatypeRegistry())
        datatypes.visitAll(registry->getUserDefinedRegistry());
}

} // namespace

void ShareableGrammar::prepareBuiltIns()
{
    // Schemas loaded side by side come here at once, and the maps are built without a lock.
    static std::mutex building;
    // Serialises callers from different threads, so no two build the same shared maps at once.
    const std::lock_guard<std::mutex> lock(building);
    DatatypeWalk datatypes;
    datatypes.visitAll(DatatypeValidatorFactory::getBuiltInRegistry());
    // Every expression asks it about word characters.
    if (RangeToken* words = RegexParts::wordRange())
        words->createMap();
}

void ShareableGrammar::prepare(XMLGrammarPool& pool)
{
    prepareBuiltIns();
    // The walk below reaches built-in types again through the bases; their maps are there.
    DatatypeWalk datatypes;
    RefHashTableOfEnumerator<Grammar> grammars = pool.getGrammarEnumerator();
    while (grammars.hasMoreElements()) {
        Grammar& grammar = grammars.nextElement();
        if (grammar.getGrammarType() == Grammar::SchemaGrammarType)
            prepareSchema(static_cast<SchemaGrammar&>(grammar), datatypes);
    }
    // Locked only after the walk, so every grammar in the pool is prepared before the pool becomes
    // fixed.
    pool.lockPool();
}
