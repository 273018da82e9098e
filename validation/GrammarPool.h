#pragma once

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>

// Xerces's grammar pool without the schema component model (XSModel) that it builds whenever a
// pool is locked or read back locked. Only a PSVI handler reads that model, and the checks
// install none; building it took about a sixth of a warm run over a real schema set.
class GrammarPool : public XERCES_CPP_NAMESPACE::XMLGrammarPoolImpl
{
public:
    using XMLGrammarPoolImpl::XMLGrammarPoolImpl;

private:
    void createXSModel() override;
};
