#include "XercesSchemaLocationReader.h"

#include "RegularFile.h"
#include "XStr.h"
#include "XmlSchemaValidator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/util/SecurityManager.hpp>

using namespace xercesc;

bool XercesSchemaLocationReader::declaresXml11(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    const QByteArray head = file.read(160);
    // The declaration is in the document's own encoding; a byte order mark tells the UTF forms.
    const QString text =
        QTextCodec::codecForUtfText(head, QTextCodec::codecForName("UTF-8"))->toUnicode(head);
    static const QRegularExpression declaration(
        QStringLiteral("^\\x{FEFF}?<\\?xml\\s+version\\s*=\\s*(['\"])1\\.1\\1"));
    return declaration.match(text).hasMatch();
}

QString XercesSchemaLocationReader::read(const QString& path)
{
    XercesSchemaLocationReader handler;
    SecurityManager security;
    security.setEntityExpansionLimit(XmlSchemaValidator::entityExpansionLimit);
    SAXParser parser;
    parser.setSecurityManager(&security);
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    // Nothing outside the document is read to find a name written in it.
    parser.setDisableDefaultEntityResolution(true);
    try {
        XMLPScanToken token;
        if (parser.parseFirst(XStr(path), token)) {
            while (!handler.m_done && parser.parseNext(token)) {
            }
        }
        parser.parseReset(token);
    } catch (...) {
        return QString();
    }
    return handler.m_location;
}

void XercesSchemaLocationReader::startElement(const XMLCh* name, AttributeList& attributes)
{
    if (m_done)
        return;
    const QString element = XStr(name).q_str();
    const QString localName = element.mid(element.indexOf(QLatin1Char(':')) + 1);
    if (localName != QLatin1String("dmodule") && localName != QLatin1String("pm"))
        return;
    const XMLCh* value = attributes.getValue("xsi:noNamespaceSchemaLocation");
    if (!value)
        return;
    m_location = XStr(value).q_str();
    if (m_location.endsWith(QLatin1Char('\n')))
        m_location.chop(1);
    m_done = true;
}

void XercesSchemaLocationReader::endElement(const XMLCh*)
{
    m_done = true;
}
