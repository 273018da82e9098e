// Whole documents through the two checks a run makes: the structure check, then, for a
// document that names one of the bundled schemas, the schema check against it.
#include "validation/SchemaGrammarCache.h"
#include "validation/XmlSchemaValidator.h"
#include "validation/DocumentCheck.h"
#include "validation/XmlValidationWorker.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

namespace {

struct Fixture
{
    // Sets Xerces up as a run does: offline, regular files only.
    XmlValidationWorker worker;
    SchemaGrammarCache grammars;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("document.xml"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    QFile file(fixture.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    XmlSchemaValidator structure;
    if (!structure.checkXmlStructure(XStr(fixture.path)))
        return 0;
    QString readerError;
    const QString name = DocumentCheck::getXsdFilenameFromUrl(
        DocumentCheck::readSchemaLocation(fixture.path, &readerError));
    const QFileInfo schema(QStringLiteral(ZV_BUNDLED_SCHEMAS "/") + name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !schema.isFile())
        return 0;
    XmlSchemaValidator validator;
    validator.setGrammarCache(&fixture.grammars);
    validator.setSchema(schema.absoluteFilePath());
    validator.validate(fixture.path);
    return 0;
}
