/*
 * Builds, once per process, a reverse index of parser message templates. For each entry of
 * RussianMessageTable it loads the parser's template through the loader of that entry's domain.
 * add() turns the template into an anchored pattern whose captures give the place values. Matchers
 * are grouped by their template's first openingLength characters. match() tries the group of the
 * message's opening, then the templates that open with a place, each group ordered by the most
 * fixed text first.
 */
#include "ParserMessageCatalogue.h"

#include "RussianMessageTable.h"
#include "XStr.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>

namespace {

// Long enough to tell most templates apart, short enough that every template with literal
// text before its first place has an opening.
constexpr int openingLength = 6;

// Exception, and any value outside the enum, falls through to the exception domain.
const XMLCh* domainName(ParserMessageCatalogue::Domain domain)
{
    switch (domain) {
    case ParserMessageCatalogue::Validity:
        return xercesc::XMLUni::fgValidityDomain;
    case ParserMessageCatalogue::XmlError:
        return xercesc::XMLUni::fgXMLErrDomain;
    case ParserMessageCatalogue::Exception:
        break;
    }
    return xercesc::XMLUni::fgExceptDomain;
}

} // namespace

const ParserMessageCatalogue& ParserMessageCatalogue::instance()
{
    static const ParserMessageCatalogue catalogue;
    return catalogue;
}

ParserMessageCatalogue::ParserMessageCatalogue()
{
    // One loader per domain, indexed by the domain value and made on first need. While a domain's
    // set fails to load, its loader stays null and its entries are skipped.
    std::unique_ptr<xercesc::XMLMsgLoader> loaders[3];
    for (const RussianMessageTable::Entry& entry : RussianMessageTable::entries()) {
        auto& loader = loaders[entry.domain];
        if (!loader)
            loader.reset(xercesc::XMLPlatformUtils::loadMsgSet(domainName(entry.domain)));
        // loadMsg is given one unit fewer than the zero-filled buffer, so the text keeps a
        // terminator. An entry the loader lacks is never added.
        XMLCh text[1024] = {};
        if (loader && loader->loadMsg(entry.code, text, 1023))
            add(entry.domain, entry.code, XStr(text).q_str());
    }
    // Where two templates match one message ("value '{0}' is invalid {1}" and "value '{0}' is
    // invalid NCName"), the one with more fixed text says more.
    const auto moreSpecificFirst = [this](int a, int b) {
        return m_matchers.at(a).literalLength > m_matchers.at(b).literalLength;
    };
    // stable_sort keeps table order among templates with equal fixed text.
    for (QVector<int>& indexes : m_byOpening)
        std::stable_sort(indexes.begin(), indexes.end(), moreSpecificFirst);
    std::stable_sort(m_openingWithPlace.begin(), m_openingWithPlace.end(), moreSpecificFirst);
}

void ParserMessageCatalogue::add(Domain domain, int code, const QString& templateText)
{
    static const QRegularExpression place(QStringLiteral("\\{([0-3])\\}"));
    m_templates.insert({domain, code}, templateText);

    Matcher matcher{domain, code, {}, {}, 0};
    QString pattern = QStringLiteral("^");
    int literalStart = 0;
    QRegularExpressionMatchIterator places = place.globalMatch(templateText);
    while (places.hasNext()) {
        const QRegularExpressionMatch found = places.next();
        pattern += QRegularExpression::escape(
            templateText.mid(literalStart, found.capturedStart() - literalStart));
        const int number = found.captured(1).toInt();
        // Example: "{0} and {0}" yields "^(.*?) and \1$", and places holds only 0.
        const int earlier = matcher.places.indexOf(number);
        // A place named twice holds the same value both times.
        pattern += earlier < 0 ? QStringLiteral("(.*?)") : QStringLiteral("\\%1").arg(earlier + 1);
        if (earlier < 0)
            matcher.places.append(number);
        literalStart = found.capturedEnd();
    }
    // A template that is nothing but places would claim every message.
    if (QString(templateText).remove(place).trimmed().isEmpty())
        return;
    const QString literal = templateText.mid(literalStart);
    pattern += QRegularExpression::escape(literal) + QStringLiteral("$");
    matcher.pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);

    // This subtracts three characters per distinct place. "value '{0}' is invalid {1}" (26
    // characters) gives 20, and "value '{0}' is invalid NCName" (29) gives 26, so the latter is
    // tried first.
    matcher.literalLength = templateText.size() - 3 * matcher.places.size();
    const int index = m_matchers.size();
    m_matchers.append(std::move(matcher));
    // A place inside the opening would make the key depend on the value, so such a matcher is
    // tried on every message. Otherwise the key is the first six characters, e.g. "value ".
    const int firstPlace = templateText.indexOf(place);
    if (firstPlace >= 0 && firstPlace < openingLength)
        m_openingWithPlace.append(index);
    else
        m_byOpening[templateText.left(openingLength)].append(index);
}

std::optional<ParserMessageCatalogue::Entry>
ParserMessageCatalogue::match(const QString& message) const
{
    const auto tryMatchers = [&](const QVector<int>& indexes) -> std::optional<Entry> {
        for (int index : indexes) {
            const Matcher& matcher = m_matchers.at(index);
            const QRegularExpressionMatch found = matcher.pattern.match(message);
            if (!found.hasMatch())
                continue;
            // values always has placeCount slots, so callers may index 0 to 3. Capture i + 1 fills
            // the i-th distinct place.
            Entry entry{matcher.domain, matcher.code, QStringList()};
            for (int i = 0; i < placeCount; ++i)
                entry.values.append(QString());
            for (int i = 0; i < matcher.places.size(); ++i)
                entry.values[matcher.places.at(i)] = found.captured(i + 1);
            return entry;
        }
        return std::nullopt;
    };
    // The opening's group is searched before the place-led list, so a match there wins whatever
    // its fixed length.
    if (auto entry = tryMatchers(m_byOpening.value(message.left(openingLength))))
        return entry;
    return tryMatchers(m_openingWithPlace);
}

QString ParserMessageCatalogue::templateText(Domain domain, int code) const
{
    return m_templates.value({domain, code});
}
