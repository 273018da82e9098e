// The check of what is dropped on the document or schema list: a list of URL strings, one a
// line of the input.
#include "selection/FileChooserModel.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_drop";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FileChooserModel model;

    QStringList urls =
        QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)).split(QLatin1Char('\n'));
    model.dropFiles(urls);
    QStringList schemas = urls;
    model.dropFiles(schemas, QStringLiteral("xsd"));
    return 0;
}
