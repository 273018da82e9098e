/*
 * Builds the Russian progress line of a run from its counts and elapsed milliseconds. ofRun joins
 * the checked and total counts, the elapsed time and, once enough documents are done, an estimate
 * of the time left, each part formatted by count and duration.
 */
#include "ProgressText.h"

#include <QLocale>

#include <cmath>

namespace ProgressText {

namespace {

const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

} // namespace

QString count(int value)
{
    return russian().toString(value);
}

QString duration(qint64 ms)
{
    // Negative spans count as zero, and seconds are truncated, so 59 999 ms reads as "59 с".
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 с").arg(seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ofRun(int done, int total, qint64 elapsedMs)
{
    QString text = QStringLiteral("Проверено %1 из %2 · прошло %3")
                       .arg(count(done), count(total), duration(elapsedMs));
    if (done >= documentsBeforeEstimate && done < total) {
        // Rounded up: a run that has time left never says it has none.
        const double left = double(elapsedMs) / done * (total - done);
        // Example: 6 000 ms for 3 of 10 documents gives 2 000 ms per document times 7 left, which
        // is 14 000 ms and reads as "14 с".
        const qint64 leftMs = qint64(std::ceil(left / 1000.0)) * 1000;
        text += QStringLiteral(" · осталось ≈ %1").arg(duration(leftMs));
    }
    return text;
}

} // namespace ProgressText
