#pragma once

#include <QString>
#include <QStringView>

// The attribute by which a document names its schema. XML Schema defines it by its namespace;
// the prefix is the document's own choice, so it is recognised by namespace and local name.
namespace SchemaLocationAttribute {

bool matches(QStringView namespaceUri, QStringView localName);
// The attribute's type collapses whitespace: spaces, tabs and line breaks around the name and
// runs of them inside it do not belong to the value.
QString value(const QString& written);

} // namespace SchemaLocationAttribute
