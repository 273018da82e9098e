/*
 * Turns a DocumentFault into the Russian text the user sees. finding gives the message of the
 * finding that stands for the fault, and reason gives a check's reason, which names the file. word
 * fills both into a report in place, and only where they are still empty, so a message or reason
 * set earlier is kept. Each fault's detail is inserted as given, except for OverTime, whose detail
 * holds milliseconds.
 */
#include "FaultText.h"

#include "FileValidationReport.h"

#include <QFileInfo>
#include <QLocale>

namespace FaultText {

namespace {

using Kind = DocumentFault::Kind;

// Both finding and reason use this, so the two texts describe a file that is not regular in the
// same words. kind is the fault's detail.
QString notRegularFile(const QString& kind)
{
    return QStringLiteral("это не обычный файл, а %1").arg(kind);
}

// The detail holds whole milliseconds as text. It is shown as seconds in Russian notation with up
// to six significant digits, so "1500" becomes "1,5". A detail that is not a number reads as 0.
QString seconds(const QString& milliseconds)
{
    return QLocale(QLocale::Russian).toString(milliseconds.toInt() / 1000.0, 'g', 6);
}

} // namespace

QString finding(const DocumentFault& fault)
{
    switch (fault.kind) {
    case Kind::Unreadable:
        return QStringLiteral("Не удалось открыть файл");
    case Kind::NotRegularFile:
        return QStringLiteral("Не удалось открыть файл: %1").arg(notRegularFile(fault.detail));
    case Kind::UnsafeEncoding:
        return QStringLiteral("Недопустимое имя кодировки в XML-объявлении: в нём есть символы "
                              "вне ASCII, или объявление не заканчивается");
    case Kind::NotWellFormed:
        return QStringLiteral("Некорректная структура xml");
    case Kind::CheckFailed:
        return QStringLiteral("Непредвиденная ошибка: %1").arg(fault.detail);
    case Kind::SchemaNotNamed:
        return QStringLiteral("В файле не найдено указания схемы");
    case Kind::SchemaNotFound:
        return QStringLiteral("Не удалось найти схему %1").arg(fault.detail);
    case Kind::SchemaUnusable:
        return QStringLiteral("Ошибка разбора схемы");
    case Kind::OverTime:
        return QStringLiteral("Проверка документа прервана: она шла дольше %1 с")
            .arg(seconds(fault.detail));
    // No finding stands for these faults, so they fall through to an empty message.
    case Kind::None:
    case Kind::NoSchemaNeeded:
    case Kind::NotRead:
        break;
    }
    return QString();
}

QString reason(const DocumentFault& fault, const QString& filename)
{
    // The opening and structure faults name the file by the path as given; the rest name only its
    // last component.
    const QString name = QFileInfo(filename).fileName();
    switch (fault.kind) {
    case Kind::None:
        break;
    case Kind::Unreadable:
        return QStringLiteral("Не удалось открыть файл %1").arg(filename);
    case Kind::NotRegularFile:
        return QStringLiteral("Не удалось открыть файл %1: %2")
            .arg(filename, notRegularFile(fault.detail));
    // A check's reason calls an unsafe encoding name broken structure, while the finding keeps the
    // more specific message.
    case Kind::UnsafeEncoding:
    case Kind::NotWellFormed:
        return QStringLiteral("Некорректная структура xml %1").arg(filename);
    case Kind::CheckFailed:
        return QStringLiteral("Не удалось проверить файл %1: %2").arg(name, fault.detail);
    case Kind::NoSchemaNeeded:
        return QStringLiteral("Файл %1 не проверен по схеме: корневой элемент — %2, схема не "
                              "указана")
            .arg(name, fault.detail);
    case Kind::SchemaNotNamed:
        return QStringLiteral("В файле %1 не указана схема").arg(name);
    case Kind::SchemaNotFound:
        return QStringLiteral("В заданной папке не найдено схемы для файла %1 (%2)")
            .arg(name, fault.detail);
    case Kind::SchemaUnusable:
        return QStringLiteral("Не удалось проверить файл %1: ошибка разбора схемы %2")
            .arg(name, fault.detail);
    case Kind::OverTime:
        return QStringLiteral("Не удалось проверить файл %1: проверка шла дольше %2 с")
            .arg(name, seconds(fault.detail));
    case Kind::NotRead:
        return QStringLiteral("документ не прочитан");
    }
    return QString();
}

QString readerComplaint(const FileValidationReport& report)
{
    if (report.readerComplaint.isEmpty())
        return QString();
    return QStringLiteral("Ошибка разбора файла %1:\n%2")
        .arg(QFileInfo(report.filename).fileName(), report.readerComplaint);
}

void word(FileValidationReport& report)
{
    // Only a report with a fault has findings made without words. A finding that already has a
    // message is left as it is.
    if (!report.fault.isNone()) {
        const QString message = finding(report.fault);
        for (Finding& found : report.findings) {
            if (found.getMsg().isEmpty())
                found.setMessage(message);
        }
    }
    // Each run is worded from its own fault, which may differ from the report's, and a reason set
    // earlier is kept.
    for (FileValidationReport::CheckRun& run : report.checks) {
        if (!run.fault.isNone() && run.reason.isEmpty())
            run.reason = reason(run.fault, report.filename);
    }
}

} // namespace FaultText
