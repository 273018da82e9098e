#pragma once

#include "BrexRuleSet.h"
#include "modules/LibxmlDocument.h"
#include "validation/Finding.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

// Applies a chain of rule sets to one document read with libxml2: each rule's path is
// evaluated with the document as context, the prefixes xlink, xsi, rdf and dc and the EXSLT
// functions bound; the document's declared notations are held against the notation rules, and
// a data module's code against the SNS.
class BrexEvaluator
{
public:
    // schemaName is the document's schema file name, for rules of a context. The rules that
    // could not be evaluated go to unusable: they are findings about the rule sets, not about
    // the document. A data module's code is held against the SNS of the nearest rule set that
    // has one, in the given mode.
    // Of each rule's findings, no more than findingsPerRule are listed (0: all); those left
    // out are counted in unlisted, by rule id, at the highest level among them.
    struct Unlisted
    {
        Finding::Level level = Finding::Warning;
        int count = 0;
    };
    static QVector<Finding> evaluate(const LibxmlDocument& document, const QString& schemaName,
                                     const QVector<std::shared_ptr<const BrexRuleSet>>& chain,
                                     QVector<Finding>& unusable,
                                     SnsRules::Mode snsMode = SnsRules::Normal,
                                     int findingsPerRule = 0,
                                     QHash<QString, Unlisted>* unlisted = nullptr);
};
