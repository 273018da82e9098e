/*
 * Turns findings into text for outputs that programs read: a level name, the message in the
 * wording asked for with a rule prefix where needed, and the "LINE:COL" form. encodable and
 * xmlText replace code units that a UTF-8 or XML reader would refuse, and commonFolder finds the
 * folder that report names are made relative to.
 */
#include "DiagnosticText.h"

#include "validation/CheckKind.h"

#include <QFileInfo>

namespace DiagnosticText {

QString levelName(Finding::Level level)
{
    switch (level) {
    case Finding::Warning:
        return QStringLiteral("warning");
    case Finding::Error:
        return QStringLiteral("error");
    case Finding::FatalError:
        // FatalError and any value outside the enum leave the switch and are named "fatal error".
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
        // A valid pair is stepped over as a whole, so only unpaired halves reach the replacement
        // below.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xfffe || c.unicode() == 0xffff)
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

QString xmlText(const QString& text)
{
    QString result = encodable(text);
    for (QChar& c : result) {
        const ushort u = c.unicode();
        // Tab, line feed and carriage return are the only controls below U+0020 that are kept.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            c = QChar::ReplacementCharacter;
    }
    return result;
}

QString message(const Finding& finding, Wording wording)
{
    // The parser's own words stand for a whole message; a business rule's own words lack the
    // value that broke it.
    const bool original =
        wording == Wording::Original && finding.getCheck() == CheckKind::schema().id;
    return (original ? finding.getOriginalMsg() : finding.getMsg()).trimmed();
}

QString text(const Finding& finding, Wording wording)
{
    // Schema findings and findings with no check get no "[rule]" prefix.
    if (finding.getCheck().isEmpty() || finding.getCheck() == CheckKind::schema().id)
        return message(finding, wording);
    return QStringLiteral("[%1] %2").arg(finding.getRule(), message(finding, wording));
}

QString located(const Finding& finding, Wording wording)
{
    return QStringLiteral("%1:%2: %3: %4")
        .arg(finding.getLine())
        .arg(finding.getCol())
        .arg(levelName(finding.getLevel()), oneLine(text(finding, wording)));
}

QString commonFolder(const QStringList& documents)
{
    if (documents.isEmpty())
        return QString();
    QString common = QFileInfo(documents.first()).absolutePath();
    for (const QString& document : documents) {
        const QString folder = QFileInfo(document).absolutePath();
        // Moves common up until the folder equals it or lies below it. The added '/' keeps /a/bc
        // from counting as below /a/b. For /a/b/x.xml and /a/c/y.xml, common goes from /a/b up to
        // /a.
        while (folder != common && !folder.startsWith(common + QLatin1Char('/')) &&
               common != QLatin1String("/"))
            common = QFileInfo(common).absolutePath();
    }
    return common;
}

} // namespace DiagnosticText
