#pragma once

#include "GrammarDependencies.h"
#include "SchemaDeclarationIndex.h"

#include <QHash>
#include <QStringList>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>

#include <memory>

// One schema with everything it imports, includes or redefines, ready to check documents.
struct CompiledSchema
{
    // Where the pool's memory comes from, when not from the program's allocator; goes after
    // the pool.
    std::unique_ptr<XERCES_CPP_NAMESPACE::MemoryManager> memory;
    // Null when nothing could be loaded. Once the schema is handed out by SchemaGrammarCache the
    // pool is locked and every part Xerces would otherwise build while checking is built, so any
    // number of parsers on any number of threads may read it at once.
    std::unique_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> pool;
    // What went wrong while loading, one complete message each, in the order met. A schema
    // with problems is not used: every document naming it gets these messages.
    QStringList problems;
    // The problems that carry a parser's message, each with that message in the parser's words.
    QHash<QString, QString> originalProblems;
    // The files the load read; the grammar is good for as long as they keep their content.
    GrammarDependencies dependencies;
    // Where the schema declares what messages name. Null when not known yet: then read from
    // the schema's files when a message first needs it.
    std::shared_ptr<const SchemaDeclarationIndex> declarations;
};
