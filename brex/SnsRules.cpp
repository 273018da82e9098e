/*
 * Reads a BREX's standard numbering system into a tree of allowed codes: system, then subsystem,
 * subsubsystem and assembly. It then checks a data module's four codes down that tree. read and
 * readLevels build the tree once, recursively, with codes trimmed and uppercased. check compares
 * the dmCode attributes, normalised the same way, level by level. It stops at the first refusal,
 * so it gives at most one finding.
 */
#include "SnsRules.h"

#include "BusinessRule.h"
#include "modules/LibxmlDocument.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

using Doc = LibxmlDocument;

// The element of each level below snsDescr, and how a message names its code.
constexpr const char* levelElements[] = {"snsSystem", "snsSubSystem", "snsSubSubSystem", "snsAssy"};
constexpr const char* levelAttributes[] = {"systemCode", "subSystemCode", "subSubSystemCode",
                                           "assyCode"};
const char* const levelNames[] = {"системы", "подсистемы", "подподсистемы", "узла"};

// True for a non-empty code of zeros only: "00" is zero, "" is not.
bool isZero(const QString& code)
{
    return !code.isEmpty() &&
           std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

std::optional<SnsRules> SnsRules::read(xmlNodePtr brex)
{
    const xmlNodePtr rules = Doc::child(brex, "snsRules");
    if (!rules)
        return std::nullopt;
    SnsRules sns;
    sns.m_line = Doc::line(rules);
    sns.m_systems = readLevels(Doc::child(rules, "snsDescr"), 0);
    return sns;
}

QVector<SnsRules::Level> SnsRules::readLevels(xmlNodePtr parent, int depth)
{
    QVector<Level> levels;
    // A missing parent or a depth past the assembly ends the recursion with no levels.
    if (!parent || depth >= int(std::size(levelElements)))
        return levels;
    for (xmlNodePtr element = Doc::child(parent, levelElements[depth]); element;
         element = Doc::nextNamed(element)) {
        levels.append({Doc::text(Doc::child(element, "snsCode")).trimmed().toUpper(),
                       readLevels(element, depth + 1)});
    }
    return levels;
}

QVector<Finding> SnsRules::check(xmlNodePtr dmCode, uint64_t line, Mode mode,
                                 const QString& brexPath) const
{
    QVector<Finding> findings;
    QString codes[std::size(levelAttributes)];
    for (size_t i = 0; i < std::size(levelAttributes); ++i)
        codes[i] = Doc::attribute(dmCode, levelAttributes[i]).trimmed().toUpper();
    // Subsystem and subsubsystem are joined: "29", "1", "0", "00" give "29-10-00".
    const QString sns =
        codes[0] + QLatin1Char('-') + codes[1] + codes[2] + QLatin1Char('-') + codes[3];
    const auto refuse = [&](size_t level, const QString& why, const QString& tail = QString()) {
        findings.append(BusinessRule::finding(
            QStringLiteral("SNS"), Finding::Error, line,
            QStringLiteral("Код %1 «%2» (SNS %3) %4 модуля бизнес-правил %5%6")
                .arg(QString::fromUtf8(levelNames[level]), codes[level], sns, why,
                     QFileInfo(brexPath).fileName(), tail),
            brexPath, uint32_t(m_line)));
    };

    const QVector<Level>* listed = &m_systems;
    for (size_t level = 0; level < std::size(levelAttributes); ++level) {
        // A level the BREX leaves out under a listed parent; the system is never left out.
        if (listed->isEmpty() && level > 0) {
            // Lenient accepts whatever follows an undescribed level, and Strict refuses it.
            if (mode == Lenient)
                return findings;
            if (mode == Strict) {
                refuse(level, QStringLiteral("не описан в SNS"));
                return findings;
            }
            if (!isZero(codes[level])) {
                refuse(level, QStringLiteral("не описан в SNS"),
                       QStringLiteral(": где уровень не описан, допустим только нулевой код"));
                return findings;
            }
            // In normal mode a zero code is accepted. listed stays empty, so each deeper level
            // must be zero too.
            continue;
        }
        const auto found =
            std::find_if(listed->cbegin(), listed->cend(),
                         [&](const Level& allowed) { return allowed.code == codes[level]; });
        // Codes must match exactly after uppercasing.
        if (found == listed->cend()) {
            refuse(level, QStringLiteral("не входит в SNS"));
            return findings;
        }
        // Descends into the children of the matched code for the next level.
        listed = &found->below;
    }
    return findings;
}
