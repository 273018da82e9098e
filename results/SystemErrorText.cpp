/*
 * Turns an errno value into a short Russian cause by scanning a table in which related numbers
 * share one text; a number found in no entry gets a generic clause that quotes the number.
 */
#include "SystemErrorText.h"

#include <QVector>

#include <cerrno>

namespace {

struct Cause
{
    QVector<int> errorNumbers;
    const char* text;
};

// The scan stops at the first entry holding the number, so if two entries held the same value, the
// earlier one would win.
const Cause causes[] = {
    {{ENOSPC, EDQUOT}, "на диске не хватает места"},
    {{EROFS}, "диск доступен только для чтения"},
    {{EACCES, EPERM}, "нет прав доступа"},
    {{ENOENT}, "нет такого файла или папки"},
    {{ENOTDIR}, "часть пути не является папкой"},
    {{EISDIR}, "это папка, а не файл"},
    {{EFBIG}, "файл больше допустимого размера"},
    {{EIO}, "ошибка ввода-вывода"},
    {{ENAMETOOLONG}, "слишком длинное имя"},
    {{ELOOP}, "символические ссылки указывают друг на друга по кругу"},
    {{EBUSY, ETXTBSY}, "файл занят другой программой"},
    {{EMFILE, ENFILE}, "открыто слишком много файлов"},
    {{EPIPE}, "читающая сторона закрыла канал"},
};

} // namespace

QString SystemErrorText::describe(int errorNumber)
{
    for (const Cause& cause : causes) {
        if (cause.errorNumbers.contains(errorNumber))
            return QString::fromUtf8(cause.text);
    }
    // An unlisted number is shown in decimal inside the generic clause.
    return QStringLiteral("системная ошибка с кодом %1").arg(errorNumber);
}
