/*
 * Builds names of data modules, publication modules and illustrations from three sources and
 * compares them. fromElement wraps the child elements of an identification as attribute readers
 * and hands them to fromIdent. fromFileName reads the same parts from a file name's prefix, its
 * underscore-separated parts and its suffix. Both pass codes through the same form checks in the
 * anonymous namespace and keep them in capitals, so a reference and a file that name one module
 * give equal fields. text and key rebuild the file-name prefix from the kind and the extension,
 * and satisfies matches a found name against a wanted one.
 */
#include "ModuleName.h"

#include "LibxmlDocument.h"
#include "validation/DocumentName.h"

#include <QRegularExpression>

namespace {

// An illustration takes "ICN-" whatever its extension. Otherwise "E" in place of "C" marks an
// extension, which follows with its own hyphen: a data module with extension "12345-ABC" gives
// "DME-12345-ABC-".
QString prefix(const ModuleName& name)
{
    if (name.kind == ModuleName::Illustration)
        return QStringLiteral("ICN-");
    const bool extended = !name.extension.isEmpty();
    const QString head = name.kind == ModuleName::DataModule ? (extended ? "DME-" : "DMC-")
                                                             : (extended ? "PME-" : "PMC-");
    return extended ? head + name.extension + QLatin1Char('-') : head;
}

// The producer and the code of an extension: each a run of letters and digits.
QString extensionOf(const QString& producer, const QString& code)
{
    // Hyphens are neither letters nor digits, so neither part can carry a separator of its own. An
    // empty part fails the "+" and makes the result empty, and "12345" with "abc" gives
    // "12345-ABC".
    static const QRegularExpression part(QStringLiteral("^[A-Z0-9]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!part.match(producer).hasMatch() || !part.match(code).hasMatch())
        return QString();
    return (producer + QLatin1Char('-') + code).toUpper();
}

QString dataModuleCode(const QString& text)
{
    // Eight or nine parts, the learning code being optional; no part empty.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+(-[A-Z0-9]+){7,8}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch() ? text.toUpper() : QString();
}

QString publicationCode(const QString& text)
{
    // Model, issuer, number and volume; no part empty.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+(-[A-Z0-9]+){3}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch() ? text.toUpper() : QString();
}

QString codeOf(ModuleName::Kind kind, const ModuleName::Attributes& attribute)
{
    // Without the trim, spaces around an attribute's value would become part of the code.
    const auto a = [&attribute](const char* name) {
        return attribute(name).trimmed();
    };
    // For example, "S1000D", "12345", "00001" and "00" give "S1000D-12345-00001-00". A missing
    // attribute leaves an empty part, which publicationCode rejects.
    if (kind == ModuleName::Publication) {
        return publicationCode(a("modelIdentCode") + QLatin1Char('-') + a("pmIssuer") +
                               QLatin1Char('-') + a("pmNumber") + QLatin1Char('-') + a("pmVolume"));
    }
    // The subsystem and subsubsystem codes, the disassembly code and its variant, and the
    // information code and its variant are each joined with no hyphen. So
    // "S1000D","A","00","0","0","00","00","A","040","A","D" give the eight parts
    // "S1000D-A-00-00-00-00A-040A-D".
    QString text = a("modelIdentCode") + QLatin1Char('-') + a("systemDiffCode") + QLatin1Char('-') +
                   a("systemCode") + QLatin1Char('-') + a("subSystemCode") + a("subSubSystemCode") +
                   QLatin1Char('-') + a("assyCode") + QLatin1Char('-') + a("disassyCode") +
                   a("disassyCodeVariant") + QLatin1Char('-') + a("infoCode") +
                   a("infoCodeVariant") + QLatin1Char('-') + a("itemLocationCode");
    // The learn code and its event code form one ninth part, which is added only when either of
    // them is given.
    const QString learn = a("learnCode") + a("learnEventCode");
    if (!learn.isEmpty())
        text += QLatin1Char('-') + learn;
    return dataModuleCode(text);
}

// An illustration's name: its code (at least two parts), issue and security classification,
// and the suffix of whatever type of file it is.
ModuleName illustration(const QString& fileName)
{
    // The greedy code group gives back its last two parts to the fixed-width issue and security.
    // "ICN-S1000D-A-00-0001-001-01.png" gives code "S1000D-A-00-0001", issue "001" and security
    // "01".
    static const QRegularExpression form(
        QStringLiteral("^ICN-([A-Z0-9]+(?:-[A-Z0-9]+)+)-(\\d{3})-(\\d{2})\\.[A-Z0-9]+$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(fileName);
    ModuleName name;
    // A default name has an empty code, so isValid reports the failed match.
    if (!match.hasMatch())
        return name;
    name.kind = ModuleName::Illustration;
    name.code = match.captured(1).toUpper();
    name.issue = match.captured(2);
    name.security = match.captured(3);
    return name;
}

} // namespace

// Kind is set first because codeOf reads it. An extension that is only half given or malformed
// discards the whole name, while a missing issue or language only leaves that field empty.
ModuleName ModuleName::fromIdent(Kind kind, const Attributes& code, const Attributes& issueInfo,
                                 const Attributes& language, const Attributes& extension)
{
    ModuleName name;
    name.kind = kind;
    const QString producer = extension("extensionProducer").trimmed();
    const QString extensionCode = extension("extensionCode").trimmed();
    if (!producer.isEmpty() || !extensionCode.isEmpty()) {
        name.extension = extensionOf(producer, extensionCode);
        // An extension named but not whole is the schema's to find fault with.
        if (name.extension.isEmpty())
            return ModuleName();
    }
    name.code = codeOf(kind, code);
    const QString issue = issueInfo("issueNumber").trimmed();
    const QString inWork = issueInfo("inWork").trimmed();
    // An issue without inWork reads as in-work "00": issueNumber "001" alone gives "001-00", the
    // form that file names carry.
    if (!issue.isEmpty())
        name.issue = issue + QLatin1Char('-') + (inWork.isEmpty() ? QStringLiteral("00") : inWork);
    const QString languageCode = language("languageIsoCode").trimmed();
    const QString country = language("countryIsoCode").trimmed();
    // Language and country are joined and put in capitals, so "ru" and "RU" give "RU-RU".
    if (!languageCode.isEmpty())
        name.language = (languageCode + QLatin1Char('-') + country).toUpper();
    return name;
}

ModuleName ModuleName::fromElement(Kind kind, xmlNodePtr ident)
{
    using Doc = LibxmlDocument;
    // Each reader is bound to one element. For an element that Doc::child did not find, the reader
    // gives empty strings, so an absent issueInfo, language or identExtension just leaves those
    // fields empty.
    const auto attributes = [](xmlNodePtr element) {
        return [element](const char* name) {
            return element ? Doc::attribute(element, name) : QString();
        };
    };
    const xmlNodePtr code = Doc::child(ident, kind == Publication ? "pmCode" : "dmCode");
    // Without a code element there is nothing to name, so the invalid default is returned before
    // fromIdent is called.
    if (!code)
        return ModuleName();
    return fromIdent(kind, attributes(code), attributes(Doc::child(ident, "issueInfo")),
                     attributes(Doc::child(ident, "language")),
                     attributes(Doc::child(ident, "identExtension")));
}

ModuleName ModuleName::fromFileName(const QString& fileName)
{
    // The first four characters, put in capitals, choose the kind, so "dmc-" and "DMC-" are read
    // alike.
    const QString start = fileName.left(4).toUpper();
    if (start == QLatin1String("ICN-"))
        return illustration(fileName);
    ModuleName name;
    if (start == QLatin1String("DMC-") || start == QLatin1String("DME-"))
        name.kind = DataModule;
    else if (start == QLatin1String("PMC-") || start == QLatin1String("PME-"))
        name.kind = Publication;
    else
        return ModuleName();
    // A module is an XML document: a rendering of it in another format, a backup copy with a
    // suffix of its own, is not the module.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || !DocumentName::isSuffix(fileName.mid(dot), QStringLiteral("xml")))
        return ModuleName();
    // Underscores split the name without its suffix. The first part is the prefix and code; any
    // further parts are the optional issue and language.
    const QStringList parts = fileName.left(dot).split(QLatin1Char('_'));
    QString code = parts.first().mid(4);
    // The third character of the prefix is "E" only for "DME-" and "PME-".
    // "DME-12345-ABC-S1000D-…" gives extension "12345-ABC" and a code from the third hyphen part
    // on, and fewer than three parts make the name invalid.
    if (start.at(2) == QLatin1Char('E')) {
        const QStringList extension = code.split(QLatin1Char('-'));
        name.extension = extensionOf(extension.value(0), extension.value(1));
        if (name.extension.isEmpty() || extension.size() < 3)
            return ModuleName();
        code = code.section(QLatin1Char('-'), 2);
    }
    name.code = name.kind == DataModule ? dataModuleCode(code) : publicationCode(code);
    if (!name.isValid())
        return ModuleName();

    static const QRegularExpression issueForm(QStringLiteral("^\\d{3}-\\d{2}$"));
    static const QRegularExpression languageForm(QStringLiteral("^[A-Za-z]{2,3}-[A-Za-z]{2}$"));
    // The issue is accepted only as the first part after the code, and the language only once. So
    // "_EN-US_001-00", a repeated language or any other part makes the whole name invalid.
    for (int i = 1; i < parts.size(); ++i) {
        if (i == 1 && issueForm.match(parts.at(i)).hasMatch())
            name.issue = parts.at(i);
        else if (name.language.isEmpty() && languageForm.match(parts.at(i)).hasMatch())
            name.language = parts.at(i).toUpper();
        else
            return ModuleName();
    }
    return name;
}

QString ModuleName::text() const
{
    // An illustration's text has no file suffix, and its parts are joined by hyphens rather than
    // underscores.
    if (kind == Illustration)
        return prefix(*this) + code + QLatin1Char('-') + issue + QLatin1Char('-') + security;
    // An absent part is left out together with its underscore, so a name with a language but no
    // issue gives "…_EN-US".
    QString text = prefix(*this) + code;
    if (!issue.isEmpty())
        text += QLatin1Char('_') + issue;
    if (!language.isEmpty())
        text += QLatin1Char('_') + language;
    return text;
}

bool ModuleName::satisfies(const ModuleName& wanted) const
{
    // An empty issue or language in wanted matches anything, but kind, extension and code must be
    // equal. Issues compare in full, so a wanted "001-00" is not satisfied by "001-01".
    return kind == wanted.kind && extension == wanted.extension && code == wanted.code &&
           (wanted.issue.isEmpty() || issue == wanted.issue) &&
           (wanted.language.isEmpty() || language == wanted.language);
}

QString ModuleName::key() const
{
    // Issue, language and security are left out, so every issue and language of one module share a
    // single key, such as "DMC-S1000D-A-00-00-00-00A-040A-D".
    return prefix(*this) + code;
}
