#include "SchemaSizeLimit.h"

QString SchemaSizeLimit::limitText()
{
    return QStringLiteral("%1 МБ").arg(maxBytes >> 20);
}

QString SchemaSizeLimit::sizeText(qint64 bytes)
{
    // Groups of digits apart, and apart by a space no line break splits.
    QString digits = QString::number(bytes);
    for (int at = digits.size() - 3; at > 0 && digits.at(at - 1).isDigit(); at -= 3)
        digits.insert(at, QChar(0x00A0));
    const qint64 lastTwo = bytes % 100;
    const qint64 last = bytes % 10;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return digits + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}
