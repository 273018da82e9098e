// BREX files as outside input: each input is the BREX a fixed document names, read and applied
// as a run does.
#include "brex/BrexCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

const char document[] =
    "<?xml version=\"1.0\"?>\n<dmodule xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
    "<identAndStatusSection><dmStatus><brexDmRef><dmRef><dmRefIdent><dmCode "
    "modelIdentCode=\"ZV\" systemDiffCode=\"A\" systemCode=\"00\" subSystemCode=\"0\" "
    "subSubSystemCode=\"0\" assyCode=\"00\" disassyCode=\"00\" disassyCodeVariant=\"A\" "
    "infoCode=\"022\" infoCodeVariant=\"A\" itemLocationCode=\"D\"/></dmRefIdent></dmRef>"
    "</brexDmRef></dmStatus></identAndStatusSection>\n<content><para id=\"p1\" "
    "xlink:href=\"#p2\">Текст</para><step n=\"12\"/></content></dmodule>\n";

struct Fixture
{
    Fixture()
    {
        QFile file(dir.filePath(QStringLiteral("dm.xml")));
        if (file.open(QIODevice::WriteOnly))
            file.write(document);
    }
    QTemporaryDir dir;
    QString documentPath = dir.filePath(QStringLiteral("dm.xml"));
    QString brexPath = dir.filePath(QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D.XML"));
    BrexCheck check{QStringList()};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    QFile file(fixture.brexPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    // Each input is a run of its own: the BREX is read afresh.
    fixture.check.startRun();
    FileValidationReport report(fixture.documentPath, QVector<Finding>(), false);
    fixture.check.check(fixture.documentPath, QStringLiteral("descript.xsd"), report);
    return 0;
}
