/*
 * Recognises the attribute that names a document's schema by its namespace and local name, and
 * collapses the whitespace of its written value.
 */
#include "SchemaLocationAttribute.h"

namespace SchemaLocationAttribute {

namespace {

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

} // namespace

bool matches(QStringView namespaceUri, QStringView localName)
{
    return localName == QLatin1String("noNamespaceSchemaLocation") &&
           namespaceUri == QLatin1String("http://www.w3.org/2001/XMLSchema-instance");
}

QString value(const QString& written)
{
    QString collapsed;
    collapsed.reserve(written.size());
    // Set only once some character has been kept, so leading whitespace is dropped, and a trailing
    // run is never written out; "  a\t\n b  " gives "a b".
    bool pendingSpace = false;
    for (const QChar c : written) {
        if (isXmlSpace(c)) {
            pendingSpace = !collapsed.isEmpty();
            continue;
        }
        if (pendingSpace)
            collapsed += QLatin1Char(' ');
        pendingSpace = false;
        collapsed += c;
    }
    return collapsed;
}

} // namespace SchemaLocationAttribute
