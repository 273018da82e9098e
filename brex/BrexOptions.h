#pragma once

#include "SnsRules.h"

// How a run applies business rules beyond the rules themselves.
struct BrexOptions
{
    SnsRules::Mode sns = SnsRules::Normal;
    // A BREX of a document's chain that is in none of the folders fails the document: its
    // rules were never applied. Those who want it told and nothing more say so.
    bool missingIsWarning = false;
    // Of one rule's findings in one document, no more are listed than this; the rest are
    // counted. 0 lists all.
    int findingsPerRule = 1000;
};
