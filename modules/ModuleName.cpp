#include "ModuleName.h"

#include "DmCode.h"

#include <QRegularExpression>

namespace {

QString prefix(const ModuleName& name)
{
    const bool extended = !name.extension.isEmpty();
    const QString head = name.kind == ModuleName::DataModule ? (extended ? "DME-" : "DMC-")
                                                             : (extended ? "PME-" : "PMC-");
    return extended ? head + name.extension + QLatin1Char('-') : head;
}

// The producer and the code of an extension: each a run of letters and digits.
QString extensionOf(const QString& producer, const QString& code)
{
    static const QRegularExpression part(QStringLiteral("^[A-Z0-9]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!part.match(producer).hasMatch() || !part.match(code).hasMatch())
        return QString();
    return (producer + QLatin1Char('-') + code).toUpper();
}

QString publicationCode(const QString& text)
{
    // Model, issuer, number and volume; no part empty.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+(-[A-Z0-9]+){3}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch() ? text.toUpper() : QString();
}

QString codeOf(ModuleName::Kind kind, const QString& text)
{
    return kind == ModuleName::DataModule ? DmCode::fromText(text).text() : publicationCode(text);
}

} // namespace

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
    if (kind == DataModule) {
        name.code = DmCode::fromAttributes(code).text();
    } else {
        const auto a = [&code](const char* attribute) {
            return code(attribute).trimmed();
        };
        name.code =
            publicationCode(a("modelIdentCode") + QLatin1Char('-') + a("pmIssuer") +
                            QLatin1Char('-') + a("pmNumber") + QLatin1Char('-') + a("pmVolume"));
    }
    const QString issue = issueInfo("issueNumber").trimmed();
    const QString inWork = issueInfo("inWork").trimmed();
    if (!issue.isEmpty())
        name.issue = issue + QLatin1Char('-') + (inWork.isEmpty() ? QStringLiteral("00") : inWork);
    const QString languageCode = language("languageIsoCode").trimmed();
    const QString country = language("countryIsoCode").trimmed();
    if (!languageCode.isEmpty())
        name.language = (languageCode + QLatin1Char('-') + country).toUpper();
    return name;
}

ModuleName ModuleName::fromFileName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QStringList parts =
        fileName.left(dot < 0 ? fileName.size() : dot).split(QLatin1Char('_'));
    const QString head = parts.first();
    ModuleName name;
    const QString start = head.left(4).toUpper();
    if (start == QLatin1String("DMC-") || start == QLatin1String("DME-"))
        name.kind = DataModule;
    else if (start == QLatin1String("PMC-") || start == QLatin1String("PME-"))
        name.kind = Publication;
    else
        return ModuleName();
    QString code = head.mid(4);
    if (start.at(2) == QLatin1Char('E')) {
        const QStringList extension = code.split(QLatin1Char('-'));
        name.extension = extensionOf(extension.value(0), extension.value(1));
        if (name.extension.isEmpty() || extension.size() < 3)
            return ModuleName();
        code = code.section(QLatin1Char('-'), 2);
    }
    name.code = codeOf(name.kind, code);
    if (!name.isValid())
        return ModuleName();

    static const QRegularExpression issueForm(QStringLiteral("^\\d{3}-\\d{2}$"));
    static const QRegularExpression languageForm(QStringLiteral("^[A-Za-z]{2,3}-[A-Za-z]{2}$"));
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
    QString text = prefix(*this) + code;
    if (!issue.isEmpty())
        text += QLatin1Char('_') + issue;
    if (!language.isEmpty())
        text += QLatin1Char('_') + language;
    return text;
}

bool ModuleName::satisfies(const ModuleName& wanted) const
{
    return kind == wanted.kind && extension == wanted.extension && code == wanted.code &&
           (wanted.issue.isEmpty() || issue == wanted.issue) &&
           (wanted.language.isEmpty() || language == wanted.language);
}

QString ModuleName::key() const
{
    return prefix(*this) + code;
}
