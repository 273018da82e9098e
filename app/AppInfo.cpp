#include "AppInfo.h"

#include "ZorvaneVersion.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QSettings>
#include <QString>

namespace {

const QString dateFormat = QStringLiteral("MMM dd yyyy");

// The compiler pads a one-digit day with a space ("Sep  5 2024"), which "dd" does not accept.
QString zeroPaddedDay(QString buildDate)
{
    if (buildDate.size() > 4 && buildDate.at(4) == QLatin1Char(' '))
        buildDate[4] = QLatin1Char('0');
    return buildDate;
}

// An unquoted INI value with a comma reads as a list; the popup shows it as it was written.
QString textValue(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

void getAppInfo(QString& sVersion, QString& sDate)
{
    getAppInfo(sVersion, sDate, QStringLiteral(__DATE__),
               QCoreApplication::applicationDirPath() + QStringLiteral("/zv.ver"));
}

void getAppInfo(QString& sVersion, QString& sDate, const QString& buildDate,
                const QString& versionFilePath)
{
    sVersion = QStringLiteral(ZORVANE_VERSION);

    QString dateText = zeroPaddedDay(buildDate);
    QDate date = QDate::fromString(dateText, dateFormat);
    // Some locales abbreviate September as "Sept".
    if (!date.isValid() && dateText.startsWith(QLatin1String("Sep "))) {
        dateText.insert(3, QLatin1Char('t'));
        date = QDate::fromString(dateText, dateFormat);
    }
    // The compiler always writes English month names; a Russian locale does not read them.
    if (!date.isValid())
        date = QLocale::c().toDate(zeroPaddedDay(buildDate), dateFormat);
    sDate = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (sDate.isEmpty())
        sDate = dateText;

    QSettings versionFile(versionFilePath, QSettings::IniFormat);
    versionFile.setIniCodec("utf-8");
    if (versionFile.status() != QSettings::NoError)
        return;
    if (!date.isValid() && versionFile.contains(QStringLiteral("version/build_date")))
        sDate = textValue(versionFile, QStringLiteral("version/build_date"));
    if (versionFile.contains(QStringLiteral("version/client_version")))
        sVersion = textValue(versionFile, QStringLiteral("version/client_version"));
}
