/*
 * Builds one allowed-value condition and tests trimmed values against it. The constructor does the
 * parsing once: a range list becomes intervals whose bounds are also read as C-locale numbers, and
 * a pattern is compiled with libxml2. matches() then picks the test by form, and within() compares
 * a value with one interval.
 */
#include "ValueCondition.h"

#include "modules/LibxmlErrorCapture.h"

#include <QLocale>
#include <QStringList>

ValueCondition::ValueCondition(Form form, const QString& allowed)
    : m_form(form)
    , m_allowed(allowed.trimmed())
{
    if (form == Range) {
        const QLocale c = QLocale::c();
        // Items are split on "|" and each bound is trimmed; an item without "~" is a one-value
        // interval. For example, "1~5|A" gives 1..5 and A..A.
        for (const QString& item : allowed.split(QLatin1Char('|'))) {
            const int tilde = item.indexOf(QLatin1Char('~'));
            Interval interval;
            interval.from = (tilde < 0 ? item : item.left(tilde)).trimmed();
            interval.to = tilde < 0 ? interval.from : item.mid(tilde + 1).trimmed();
            bool fromIsNumber = false;
            bool toIsNumber = false;
            interval.low = c.toDouble(interval.from, &fromIsNumber);
            interval.high = c.toDouble(interval.to, &toIsNumber);
            // Both bounds must parse for number comparison. "1~B" is compared as text.
            interval.numeric = fromIsNumber && toIsNumber;
            m_intervals.append(interval);
        }
    } else if (form == Pattern) {
        LibxmlErrorCapture capture;
        const QByteArray pattern = allowed.toUtf8();
        xmlRegexpPtr compiled =
            xmlRegexpCompile(reinterpret_cast<const xmlChar*>(pattern.constData()));
        if (compiled)
            m_pattern.reset(compiled, xmlRegFreeRegexp);
        else
            m_problem = QStringLiteral("образец «%1» не является регулярным выражением XML Schema")
                            .arg(allowed);
    }
}

bool ValueCondition::matches(const QString& trimmedValue) const
{
    switch (m_form) {
    case Single:
        return trimmedValue == m_allowed;
    case Range:
        for (const Interval& interval : m_intervals) {
            if (within(trimmedValue, interval))
                return true;
        }
        return false;
    case Pattern:
        break;
    }
    // With no compiled pattern every value is accepted; the compile failure is reported through
    // problem() instead.
    if (!m_pattern)
        return true;
    const QByteArray text = trimmedValue.toUtf8();
    // Only a result of 1 counts as a match; 0 and negative results do not.
    return xmlRegexpExec(m_pattern.get(), reinterpret_cast<const xmlChar*>(text.constData())) == 1;
}

bool ValueCondition::within(const QString& value, const Interval& interval)
{
    if (interval.numeric) {
        bool valueIsNumber = false;
        const double number = QLocale::c().toDouble(value, &valueIsNumber);
        // A value that is not a number falls through to text order. The order matters: "10" is
        // within 9~11 as a number, but as text "9" sorts after "10", so it would fail.
        if (valueIsNumber)
            return interval.low <= number && number <= interval.high;
    }
    // The order is case-sensitive and follows UTF-16 code units.
    return QString::compare(interval.from, value) <= 0 && QString::compare(value, interval.to) <= 0;
}
