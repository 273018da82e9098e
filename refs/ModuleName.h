#pragma once

#include <QString>

#include <functional>

// A data module or a publication module as a reference, a file name or the module's own
// identification names it: its code and, where they are given, its issue and its language.
// Letter case does not tell names apart: every part is kept in capitals.
struct ModuleName
{
    enum Kind { DataModule, Publication };

    // Gives the value of the named attribute of an element, empty when absent.
    using Attributes = std::function<QString(const char*)>;

    // From the attributes of dmCode or pmCode, issueInfo and language; issueInfo and language
    // may give nothing. Invalid when the code is incomplete.
    static ModuleName fromIdent(Kind kind, const Attributes& code, const Attributes& issueInfo,
                                const Attributes& language);
    // From "DMC-<code>" or "PMC-<code>", then optionally "_<issue>-<in work>" and
    // "_<language>-<country>", then the suffix. Invalid when the name does not follow that.
    static ModuleName fromFileName(const QString& name);

    bool isValid() const { return !code.isEmpty(); }
    // The module as file names start: "DMC-…_001-00_RU-RU", as far as the name tells.
    QString text() const;
    // Whether a module of this name is one that wanted asks for: the same code, and the issue
    // and the language wanted asks for, where it asks for them.
    bool satisfies(const ModuleName& wanted) const;
    // Kind and code: what a module is looked up by.
    QString key() const;

    Kind kind = DataModule;
    QString code;
    QString issue;    // "001-00"
    QString language; // "RU-RU"
};
