#include "TextFileReader.h"

#include "validation/RegularFile.h"

#include <QFile>
#include <QIODevice>
#include <QTextStream>
#include <QXmlStreamReader>

QString TextFileReader::readAll(QIODevice& device, const QString& encoding)
{
    QTextStream stream(&device);
    stream.setCodec(encoding.isEmpty() ? "UTF-8" : encoding.toLatin1().constData());

    QString text = stream.readLine();
    if (stream.atEnd() && text.contains(QLatin1Char('\r')))
        return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    stream.seek(0);
    return stream.readAll();
}

QString TextFileReader::declaredEncoding(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return QString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartDocument)
            return reader.documentEncoding().toString();
    }
    return QString();
}
