#include "ValueCondition.h"

#include "LibxmlErrorCapture.h"

#include <QLocale>
#include <QStringList>

ValueCondition::ValueCondition(Form form, const QString& allowed)
    : m_form(form)
    , m_allowed(allowed)
{
    if (form == Range) {
        for (const QString& item : allowed.split(QLatin1Char('|'))) {
            const int tilde = item.indexOf(QLatin1Char('~'));
            if (tilde < 0)
                m_intervals.append({item.trimmed(), item.trimmed()});
            else
                m_intervals.append({item.left(tilde).trimmed(), item.mid(tilde + 1).trimmed()});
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

bool ValueCondition::matches(const QString& value) const
{
    switch (m_form) {
    case Single:
        return value.trimmed() == m_allowed.trimmed();
    case Range: {
        const QString trimmed = value.trimmed();
        for (const Interval& interval : m_intervals) {
            if (within(trimmed, interval))
                return true;
        }
        return false;
    }
    case Pattern:
        break;
    }
    if (!m_pattern)
        return true;
    const QByteArray text = value.toUtf8();
    return xmlRegexpExec(m_pattern.get(), reinterpret_cast<const xmlChar*>(text.constData())) == 1;
}

bool ValueCondition::within(const QString& value, const Interval& interval)
{
    bool valueIsNumber = false;
    bool fromIsNumber = false;
    bool toIsNumber = false;
    const QLocale c = QLocale::c();
    const double number = c.toDouble(value, &valueIsNumber);
    const double from = c.toDouble(interval.from, &fromIsNumber);
    const double to = c.toDouble(interval.to, &toIsNumber);
    if (valueIsNumber && fromIsNumber && toIsNumber)
        return from <= number && number <= to;
    return QString::compare(interval.from, value) <= 0 && QString::compare(value, interval.to) <= 0;
}
