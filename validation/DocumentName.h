#pragma once

#include <QString>

// Which names in a folder are those of documents of a type, as every listing of a folder takes
// them: the window's, the batch mode's and the one references and business rules are looked up
// in.
class DocumentName
{
public:
    // Whether text is a dot and the type, the letters of both in any case. Only letters of the
    // Latin alphabet match in another case: a look-alike letter of another script does not.
    static bool isSuffix(const QString& text, const QString& type)
    {
        if (text.size() != type.size() + 1 || text.at(0) != QLatin1Char('.'))
            return false;
        for (int i = 0; i < type.size(); ++i) {
            const QChar a = text.at(i + 1);
            const QChar b = type.at(i);
            if (a.unicode() >= 0x80 || b.unicode() >= 0x80 ? a != b : a.toLower() != b.toLower())
                return false;
        }
        return true;
    }

    // Whether name ends in the suffix of the type and is not hidden: editors' backups and locks
    // start with a dot.
    static bool isDocument(const QString& name, const QString& type)
    {
        return !name.startsWith(QLatin1Char('.')) && isSuffix(name.right(type.size() + 1), type);
    }
};
