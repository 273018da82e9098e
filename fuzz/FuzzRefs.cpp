// Documents as outside input to the reference check: each input is a document of a folder that
// holds a module, an illustration and a folder in a module's place, checked as a run does.
#include "refs/ReferenceCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

struct Fixture
{
    Fixture()
    {
        QFile module(dir.filePath(QStringLiteral("DMC-ZV-A-00-00-00-00A-040A-D_001-00_RU-RU.XML")));
        if (module.open(QIODevice::WriteOnly))
            module.write("<dmodule/>");
        QFile unnamed(dir.filePath(QStringLiteral("module.xml")));
        if (unnamed.open(QIODevice::WriteOnly))
            unnamed.write("<pm><identAndStatusSection><pmAddress><pmIdent><pmCode "
                          "modelIdentCode=\"ZV\" pmIssuer=\"AAAAA\" pmNumber=\"00001\" "
                          "pmVolume=\"00\"/></pmIdent></pmAddress></identAndStatusSection></pm>");
        QFile graphic(dir.filePath(QStringLiteral("ICN-1.CGM")));
        if (graphic.open(QIODevice::WriteOnly))
            graphic.write("BEGMF");
        QDir(dir.path()).mkpath(QStringLiteral("DMC-ZV-A-00-00-00-00A-041A-D.XML"));
    }
    QTemporaryDir dir;
    QString documentPath = dir.filePath(QStringLiteral("dm.xml"));
    ReferenceCheck check{QStringList()};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    QFile file(fixture.documentPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    FileValidationReport report(fixture.documentPath, QVector<Finding>(), false);
    fixture.check.check(fixture.documentPath, QStringLiteral("descript.xsd"), report);
    return 0;
}
