#pragma once

#include <QString>

#include <libxml/tree.h>

#include <functional>

// A data module, a publication module or an illustration as a reference, a file name or the
// module's own identification names it: its code and, where they are given, its issue and its
// language. Letter case does not tell names apart: every part is kept in capitals.
struct ModuleName
{
    enum Kind { DataModule, Publication, Illustration };

    // Gives the value of the named attribute of an element, empty when absent.
    using Attributes = std::function<QString(const char*)>;

    // From the attributes of dmCode or pmCode, issueInfo, language and identExtension; all but
    // the code may give nothing. Invalid when the code is incomplete.
    static ModuleName fromIdent(Kind kind, const Attributes& code, const Attributes& issueInfo,
                                const Attributes& language, const Attributes& extension);
    // From the children of dmIdent or dmRefIdent (pmIdent, pmRefIdent for a publication).
    static ModuleName fromElement(Kind kind, xmlNodePtr ident);
    // From the name of a module's file: "DMC-<code>" or "PMC-<code>" (or "DME-"/"PME-", the
    // extension's producer and code and the code), then optionally "_<issue>-<in work>" and
    // "_<language>-<country>", then the suffix of an XML document and nothing else. Or from
    // the name of an illustration's file: "ICN-<code>-<issue>-<security>" and the suffix of
    // its type. Invalid when the name does not follow that.
    static ModuleName fromFileName(const QString& name);

    bool isValid() const { return !code.isEmpty(); }
    // The module as file names start: "DMC-…_001-00_RU-RU", as far as the name tells.
    QString text() const;
    // Whether a module of this name is one that wanted asks for: the same code, and the issue
    // and the language wanted asks for, where it asks for them.
    bool satisfies(const ModuleName& wanted) const;
    // Kind, extension and code: what a module is looked up by. A module with an
    // identExtension is another module than the one without.
    QString key() const;

    Kind kind = DataModule;
    // The identExtension's producer and code ("12345-ABC"); empty for a module without one.
    QString extension;
    QString code;
    QString issue;    // "001-00"; of an illustration "001"
    QString language; // "RU-RU"
    QString security; // of an illustration: its security classification, "01"
};
