/*
 * Skips building the XSModel by overriding its builder with an empty body.
 */
#include "GrammarPool.h"

void GrammarPool::createXSModel()
{}
