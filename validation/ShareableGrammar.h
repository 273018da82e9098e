#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

// Makes the grammars of a pool safe to check against from several threads at once. Xerces
// builds some parts of a grammar on their first use during a check and writes them into the
// grammar without a lock: a type's content model, its printed form and its attribute list,
// and the character maps of the pattern facets' regular expressions (those of the built-in
// types are shared by every grammar). Built here, before the grammar is shared, those first
// uses find them ready and checking only reads the grammar. Locking the pool keeps parsers
// from adding grammars of their own to it.
class ShareableGrammar
{
public:
    ShareableGrammar() = delete;

    static void prepare(XERCES_CPP_NAMESPACE::XMLGrammarPool& pool);
    // Builds the maps of the built-in types, which all grammars share; prepare() starts with
    // it. Called once Xerces is initialised, before any thread loads or checks, no thread
    // builds them on first use either.
    static void prepareBuiltIns();
};
