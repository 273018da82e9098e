#pragma once

#include <QString>
#include <QVector>

#include <libxml/xmlregexp.h>

#include <memory>

// One allowed value of a business rule's objectValue: a single value, a list of values and
// ranges ("a|b~c", numbers compared as numbers, other values as text), or an XML Schema
// regular expression that must match the whole value. Read-only once made, so threads share it.
class ValueCondition
{
public:
    enum Form { Single, Range, Pattern };

    ValueCondition(Form form, const QString& allowed);

    // Empty when the condition can be used; else why not (a pattern that does not compile).
    const QString& problem() const { return m_problem; }
    // Whether the value, trimmed of surrounding white space by the caller, is allowed.
    bool matches(const QString& trimmedValue) const;
    // The allowed value as written, trimmed.
    const QString& allowed() const { return m_allowed; }

private:
    // Bounds that are numbers are compared as numbers, read once here.
    struct Interval
    {
        QString from;
        QString to;
        bool numeric = false;
        double low = 0;
        double high = 0;
    };

    static bool within(const QString& value, const Interval& interval);

    Form m_form;
    QString m_allowed;
    QVector<Interval> m_intervals;
    std::shared_ptr<xmlRegexp> m_pattern;
    QString m_problem;
};
