// The version file read at start-up and the compiler's date text, with any content.
#include "app/AppInfo.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("zv.ver"));
    // The first line stands for the compiler's date text, the rest is the file.
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int lineEnd = bytes.indexOf('\n');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(lineEnd < 0 ? QByteArray() : bytes.mid(lineEnd + 1));
    file.close();

    QString version;
    QString date;
    getAppInfo(version, date, QString::fromUtf8(bytes.left(lineEnd < 0 ? bytes.size() : lineEnd)),
               path);
    return 0;
}
