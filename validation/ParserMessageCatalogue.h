#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The parser's own message templates, turned around: a message text is matched back to the
// entry of the catalogue that made it and to the values put into its places {0}…{3}. Built once
// per process from the templates of the entries the program can put into other words; only
// read afterwards, so any thread may match.
class ParserMessageCatalogue
{
public:
    enum Domain { Validity, XmlError, Exception };

    struct Entry
    {
        Domain domain = Validity;
        int code = 0;
        // Indexed by place number; a place the template lacks stays empty.
        QStringList values;
    };

    static const ParserMessageCatalogue& instance();

    std::optional<Entry> match(const QString& message) const;
    // The parser's template of an entry, empty when the parser has none.
    QString templateText(Domain domain, int code) const;

    static constexpr int placeCount = 4;

private:
    ParserMessageCatalogue();

    struct Matcher
    {
        Domain domain;
        int code;
        QRegularExpression pattern;
        // Which place each capture of the pattern fills.
        QVector<int> places;
        int literalLength;
    };

    void add(Domain domain, int code, const QString& templateText);

    QVector<Matcher> m_matchers;
    QHash<QPair<int, int>, QString> m_templates;
    // Matchers by the opening words of their template, so that a message is tried against a
    // few patterns only; those that open with a place are tried on every message.
    QHash<QString, QVector<int>> m_byOpening;
    QVector<int> m_openingWithPlace;
};
