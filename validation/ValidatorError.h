#pragma once

#include <QSet>
#include <QString>

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

class XStr;
XERCES_CPP_NAMESPACE_BEGIN
class SAXParseException;
XERCES_CPP_NAMESPACE_END

// One diagnostic about one document.
class ValidatorError
{
public:
    enum Level { Warning = 0, Error = 1, FatalError = 2 };

    // A parser's message in the program's words, the parser's own text kept beside them; in the
    // parser's words alone without a message.
    ValidatorError(const XERCES_CPP_NAMESPACE::SAXParseException& e, Level level, const XStr& file,
                   QString message = QString());
    // A message at no particular line of the document: one of the program's own, or one that
    // carries a parser's text, whose original is then the same message with the parser's words.
    ValidatorError(QString filename, QString msg, Level level = FatalError,
                   QString original = QString());

    // The text of a parser's message. Xerces composes every message in a buffer of its own and
    // cuts what does not fit (a very long element name, say) before anyone sees it; such a
    // text is marked as cut rather than passed off as whole.
    static QString parserText(const XMLCh* message);
    static bool wasCut(const QString& text);

    const QString& getMsg() const { return msg; }
    // The parser's own text where the message came from the parser; otherwise the message.
    const QString& getOriginalMsg() const { return original.isNull() ? msg : original; }
    const QString& getFilename() const { return filename; }
    uint64_t getLine() const { return line; }
    uint64_t getCol() const { return col; }
    Level getLevel() const { return level; }
    // Which check found it (DiagnosticRule); empty until whoever made the record says.
    const QString& getRule() const { return rule; }
    void setRule(QString id) { rule = std::move(id); }
    // The schema file and 1-based line of the declaration the message concerns; empty and 0
    // when none was found.
    const QString& getDeclarationFile() const { return declarationFile; }
    int getDeclarationLine() const { return declarationLine; }
    void setDeclaration(QString file, int line);
    // Takes the given copies of texts equal to its own, so that equal texts of many records are
    // kept once: the file name, and the messages and declaration files from the pool of those
    // seen (added when new).
    void shareTexts(const QString& filenameText, QSet<QString>& messages);

private:
    QString msg;
    // Null when it is the message itself.
    QString original;
    uint64_t line = 0;
    uint64_t col = 0;
    Level level = FatalError;
    // Beside the level, in room the record has anyway: there are hundreds of thousands.
    int declarationLine = 0;
    QString filename;
    QString rule;
    QString declarationFile;
};

// Held by the hundred thousand in growing vectors: moved as bytes, not copied member by member.
Q_DECLARE_TYPEINFO(ValidatorError, Q_MOVABLE_TYPE);
