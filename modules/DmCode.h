#pragma once

#include <QHashFunctions>
#include <QString>

#include <libxml/tree.h>

#include <functional>

// The code of a data module, as it names a module in file names and references:
// "S1000DBIKE-AAA-D00-00-00-00AA-022A-D". Letter case does not tell codes apart.
class DmCode
{
public:
    DmCode() = default;

    // From a dmCode element's attributes; invalid when it has no model identification code.
    static DmCode fromElement(xmlNodePtr dmCode);
    // From the attributes of a dmCode element however it was read: attribute gives the
    // value of the named one, empty when absent.
    static DmCode fromAttributes(const std::function<QString(const char*)>& attribute);
    // From a file name "DMC-<code>", followed by "_" and the issue and language, or by the
    // suffix. *issue is the issue number and in-work number as one number (001-02 gives 102),
    // or -1 when the name gives none; *language the language after it ("RU-RU"), empty when
    // the name gives none. Invalid when the name does not follow the convention.
    static DmCode fromFileName(const QString& name, int* issue, QString* language = nullptr);
    // From the text of a code, as the user or a file name gives it.
    static DmCode fromText(const QString& text);

    bool isValid() const { return !m_text.isEmpty(); }
    // The code in capitals, as messages show it.
    const QString& text() const { return m_text; }
    // "DMC-" and the code: the start of the names of the module's files.
    QString fileStem() const { return QStringLiteral("DMC-") + m_text; }

    bool operator==(const DmCode& other) const { return m_text == other.m_text; }
    bool operator!=(const DmCode& other) const { return !(*this == other); }

private:
    QString m_text;
};

inline uint qHash(const DmCode& code, uint seed = 0)
{
    return qHash(code.text(), seed);
}
