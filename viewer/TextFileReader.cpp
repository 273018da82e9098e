#include "TextFileReader.h"

#include <QIODevice>
#include <QTextStream>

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
