#include "DiagnosticText.h"

#include <QFileInfo>

namespace DiagnosticText {

QString levelName(ValidatorError::Level level)
{
    switch (level) {
    case ValidatorError::Warning:
        return QStringLiteral("warning");
    case ValidatorError::Error:
        return QStringLiteral("error");
    case ValidatorError::FatalError:
        break;
    }
    return QStringLiteral("fatal error");
}

QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n')
            line += QLatin1String("\\n");
        else if (u == '\r')
            line += QLatin1String("\\r");
        else if (u == '\t')
            line += QLatin1String("\\t");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            line += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

QString encodable(const QString& text)
{
    QString result = text;
    for (int i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xfffe || c.unicode() == 0xffff)
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

QString message(const ValidatorError& record, Wording wording)
{
    return (wording == Wording::Original ? record.getOriginalMsg() : record.getMsg()).trimmed();
}

QString located(const ValidatorError& record, Wording wording)
{
    return QStringLiteral("%1:%2: %3: %4")
        .arg(record.getLine())
        .arg(record.getCol())
        .arg(levelName(record.getLevel()), oneLine(message(record, wording)));
}

QString ruleText(const RuleFinding& finding)
{
    return QStringLiteral("[%1] %2").arg(finding.rule.isEmpty() ? finding.kind : finding.rule,
                                         finding.message.trimmed());
}

QString located(const RuleFinding& finding)
{
    return QStringLiteral("%1:%2: %3: %4")
        .arg(finding.line)
        .arg(finding.column)
        .arg(levelName(finding.level), oneLine(ruleText(finding)));
}

QString commonFolder(const QStringList& documents)
{
    if (documents.isEmpty())
        return QString();
    QString common = QFileInfo(documents.first()).absolutePath();
    for (const QString& document : documents) {
        const QString folder = QFileInfo(document).absolutePath();
        while (folder != common && !folder.startsWith(common + QLatin1Char('/')) &&
               common != QLatin1String("/"))
            common = QFileInfo(common).absolutePath();
    }
    return common;
}

} // namespace DiagnosticText
