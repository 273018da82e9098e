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
    bool matches(const QString& value) const;
    const QString& allowed() const { return m_allowed; }

private:
    struct Interval
    {
        QString from;
        QString to;
    };

    static bool within(const QString& value, const Interval& interval);

    Form m_form;
    QString m_allowed;
    QVector<Interval> m_intervals;
    std::shared_ptr<xmlRegexp> m_pattern;
    QString m_problem;
};
