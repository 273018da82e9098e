#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

class XStr;
XERCES_CPP_NAMESPACE_BEGIN
class SAXParseException;
XERCES_CPP_NAMESPACE_END

// What one check found in one document: a schema diagnostic, a broken business rule and a
// reference that leads nowhere are all one of these, so that every output reads them alike.
class Finding
{
public:
    enum Level : uint8_t { Warning = 0, Error = 1, FatalError = 2 };

    // The place elsewhere that a finding concerns.
    enum class Role : uint8_t { None, Declaration, Rule, Target };
    struct Related
    {
        QString file;
        // 1-based; 0 when the place is the whole file.
        uint32_t line = 0;
        Role role = Role::None;
    };

    Finding() = default;
    // A parser's message in the program's words, the parser's own text kept beside them; in the
    // parser's words alone without a message.
    Finding(const XERCES_CPP_NAMESPACE::SAXParseException& e, Level level, const XStr& file,
            QString message = QString());
    // A message at no particular line of the document: one of the program's own, or one that
    // carries a parser's text, whose original is then the same message with the parser's words.
    Finding(QString filename, QString msg, Level level = FatalError, QString original = QString());
    // A finding of a check that reads the document itself, at a place of the document.
    Finding(QString check, QString rule, Level level, uint64_t line, uint64_t column, QString msg);

    // The text of a parser's message. Xerces composes every message in a buffer of its own and
    // cuts what does not fit (a very long element name, say) before anyone sees it; such a
    // text is marked as cut rather than passed off as whole.
    static QString parserText(const XMLCh* message);
    static bool wasCut(const QString& text);

    const QString& getMsg() const { return msg; }
    // The words of a finding made without them: one that stands for a fault the outputs word.
    void setMessage(QString text) { msg = std::move(text); }
    // The parser's own text where the message came from the parser; otherwise the message.
    const QString& getOriginalMsg() const { return original.isNull() ? msg : original; }
    // The words the finding comes from, where the message is the program's rendering of them: a
    // business rule's own statement of what it requires, say.
    void setOriginal(QString text) { original = text == msg ? QString() : std::move(text); }
    // Empty for a finding of a check that names no file: the document checked.
    const QString& getFilename() const { return filename; }
    uint64_t getLine() const { return line; }
    uint64_t getCol() const { return col; }
    Level getLevel() const { return level; }
    // The kind of check that made it (CheckKind::id); empty until whoever made it says.
    const QString& getCheck() const { return check; }
    void setCheck(QString id) { check = std::move(id); }
    // What identifies the rule to a person who looks it up or silences it: a business rule's
    // id, a reference kind, the schema check's name for what went wrong.
    const QString& getRule() const { return rule; }
    void setRule(QString id) { rule = std::move(id); }
    // A finding is related to at most one place elsewhere: the schema declaration, the business
    // rule in its rule set, the target a reference names.
    Related getRelated() const { return {relatedFile, relatedLine, relatedRole}; }
    void setRelated(Related place);
    // Takes the given copies of texts equal to its own, so that equal texts of many records are
    // kept once: the file name, and the messages and related files from the pool of those seen
    // (added when new).
    void shareTexts(const QString& filenameText, QSet<QString>& messages);

private:
    QString msg;
    // Null when it is the message itself.
    QString original;
    // Side by side, four bytes each, so that a record takes 64 bytes: there are hundreds of
    // thousands. No document the parser can hold has more lines or columns than that counts.
    uint32_t line = 0;
    uint32_t col = 0;
    uint32_t relatedLine = 0;
    Level level = FatalError;
    Role relatedRole = Role::None;
    QString filename;
    QString check;
    QString rule;
    QString relatedFile;
};

// Held by the hundred thousand in growing vectors: moved as bytes, not copied member by member.
Q_DECLARE_TYPEINFO(Finding, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Finding)
