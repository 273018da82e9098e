/*
 * Makes a data module code from attributes, text or a file name; every route ends in fromText.
 * fromText accepts eight or nine hyphen-joined alphanumeric parts and stores them in capitals;
 * otherwise the code stays empty and invalid.
 */
#include "DmCode.h"

#include "LibxmlDocument.h"

#include <QRegularExpression>

DmCode DmCode::fromElement(xmlNodePtr dmCode)
{
    return fromAttributes(
        [dmCode](const char* name) { return LibxmlDocument::attribute(dmCode, name); });
}

DmCode DmCode::fromAttributes(const std::function<QString(const char*)>& attribute)
{
    const auto a = [&attribute](const char* name) {
        return attribute(name).trimmed();
    };
    const QString model = a("modelIdentCode");
    if (model.isEmpty())
        return DmCode();
    // Subsystem and sub-subsystem join with no hyphen, so ZV, A, 00, 0, 0, 00, 00A, 022A, D gives
    // "ZV-A-00-00-00-00A-022A-D". An empty attribute leaves an empty part, which fails the form.
    QString text = model + QLatin1Char('-') + a("systemDiffCode") + QLatin1Char('-') +
                   a("systemCode") + QLatin1Char('-') + a("subSystemCode") + a("subSubSystemCode") +
                   QLatin1Char('-') + a("assyCode") + QLatin1Char('-') + a("disassyCode") +
                   a("disassyCodeVariant") + QLatin1Char('-') + a("infoCode") +
                   a("infoCodeVariant") + QLatin1Char('-') + a("itemLocationCode");
    // The learning code becomes a ninth part only when either attribute is present.
    const QString learn = a("learnCode") + a("learnEventCode");
    if (!learn.isEmpty())
        text += QLatin1Char('-') + learn;
    return fromText(text);
}

DmCode DmCode::fromText(const QString& text)
{
    // Eight or nine parts, the learning code being optional; no part empty.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+(-[A-Z0-9]+){7,8}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    DmCode code;
    if (form.match(text).hasMatch())
        code.m_text = text.toUpper();
    return code;
}

DmCode DmCode::fromFileName(const QString& name, int* issue, QString* language)
{
    *issue = -1;
    if (language)
        language->clear();
    if (!name.startsWith(QLatin1String("DMC-"), Qt::CaseInsensitive))
        return DmCode();
    // The code runs to the first "_" or ".", so "DMC-ZV-A-00-00-00-00A-040A-D_001-00_RU-RU.XML"
    // yields "ZV-A-00-00-00-00A-040A-D".
    int end = 4;
    while (end < name.size() && name.at(end) != QLatin1Char('_') &&
           name.at(end) != QLatin1Char('.'))
        ++end;
    const DmCode code = fromText(name.mid(4, end - 4));
    // The issue pattern is anchored only at its start. "_001-00_RU-RU" gives issue 100 and
    // language "RU-RU"; if it does not match, the issue stays -1.
    if (code.isValid() && end < name.size() && name.at(end) == QLatin1Char('_')) {
        static const QRegularExpression issueForm(
            QStringLiteral("^_(\\d{3})-(\\d{2})(_([A-Za-z]{2,3}-[A-Za-z]{2}))?"));
        const QRegularExpressionMatch match = issueForm.match(name.mid(end));
        if (match.hasMatch()) {
            *issue = match.captured(1).toInt() * 100 + match.captured(2).toInt();
            if (language)
                *language = match.captured(4).toUpper();
        }
    }
    return code;
}
