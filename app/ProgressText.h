#pragma once

#include <QString>

// How a run's progress reads, in the command line's line and in the window's popup alike:
// numbers as Russian writes them, parts apart by « · ».
namespace ProgressText {

// A count with its thousands apart: "12 345".
QString count(int value);

// A span of time: "N с" under a minute, "m:ss" from a minute on.
QString duration(qint64 ms);

// "Проверено N из M · прошло T · осталось ≈ R". The time left is told from the pace so far,
// and only once a few documents have given one; done of total leaves no time to tell.
QString ofRun(int done, int total, qint64 elapsedMs);

// Documents done before the time left is told: the first ones pay for loading the schemas.
constexpr int documentsBeforeEstimate = 3;

} // namespace ProgressText
