#include "BrexReference.h"

#include "modules/LibxmlDocument.h"

BrexReference BrexReference::fromDmRefIdent(xmlNodePtr dmRefIdent)
{
    using Doc = LibxmlDocument;
    BrexReference reference;
    reference.code = DmCode::fromElement(Doc::child(dmRefIdent, "dmCode"));
    const xmlNodePtr issueInfo = Doc::child(dmRefIdent, "issueInfo");
    bool numbered = false;
    bool inWorkNumbered = false;
    const int number = Doc::attribute(issueInfo, "issueNumber").trimmed().toInt(&numbered);
    const int inWork = Doc::attribute(issueInfo, "inWork").trimmed().toInt(&inWorkNumbered);
    if (numbered)
        reference.issue = number * 100 + (inWorkNumbered ? inWork : 0);
    const xmlNodePtr language = Doc::child(dmRefIdent, "language");
    const QString languageCode = Doc::attribute(language, "languageIsoCode").trimmed();
    const QString country = Doc::attribute(language, "countryIsoCode").trimmed();
    if (!languageCode.isEmpty())
        reference.language = (languageCode + QLatin1Char('-') + country).toUpper();
    return reference;
}

QString BrexReference::fileStem() const
{
    QString stem = code.fileStem();
    if (issue >= 0)
        stem += QStringLiteral("_%1-%2")
                    .arg(issue / 100, 3, 10, QLatin1Char('0'))
                    .arg(issue % 100, 2, 10, QLatin1Char('0'));
    if (issue >= 0 && !language.isEmpty())
        stem += QLatin1Char('_') + language;
    return stem;
}
