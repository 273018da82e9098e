// The reader that finds the schema a document names, and the turning of that name into a
// schema file name.
#include "validation/DocumentCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the program the worker keeps Xerces initialised; an XML 1.1 document is read with it.
    static const bool xercesReady = (xercesc::XMLPlatformUtils::Initialize(), true);
    Q_UNUSED(xercesReady);
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("document.xml"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    QString readerError;
    const QString location = DocumentCheck::readSchemaLocation(path, &readerError);
    const QString name = DocumentCheck::getXsdFilenameFromUrl(location);
    // A schema name is either nothing or a name ending in ".xsd".
    if (!name.isNull() && !name.endsWith(QLatin1String(".xsd")))
        std::abort();
    DocumentCheck::getXsdFilenameFromUrl(QString::fromUtf8(bytes));
    return 0;
}
