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

    ValidatorError(const XERCES_CPP_NAMESPACE::SAXParseException& e, Level level, const XStr& file);
    // A message of the program's own, at no particular line of the document.
    ValidatorError(QString filename, QString msg, Level level = FatalError);

    // The text of a parser's message. Xerces composes every message in a buffer of its own and
    // cuts what does not fit (a very long element name, say) before anyone sees it; such a
    // text is marked as cut rather than passed off as whole.
    static QString parserText(const XMLCh* message);

    const QString& getMsg() const { return msg; }
    const QString& getFilename() const { return filename; }
    uint64_t getLine() const { return line; }
    uint64_t getCol() const { return col; }
    Level getLevel() const { return level; }
    // Which check found it (DiagnosticRule); empty until whoever made the record says.
    const QString& getRule() const { return rule; }
    void setRule(QString id) { rule = std::move(id); }
    // Takes the given copies of texts equal to its own, so that equal texts of many records are
    // kept once: the file name, and the message from the pool of those seen (added when new).
    void shareTexts(const QString& filenameText, QSet<QString>& messages);

private:
    QString msg;
    uint64_t line = 0;
    uint64_t col = 0;
    Level level = FatalError;
    QString filename;
    QString rule;
};
