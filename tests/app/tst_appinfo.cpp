/*
 * Checks what getAppInfo reports as the program's version and date. Each row of
 * versionAndDate_data sets the default locale, a build date in the "Mmm d yyyy" form and the
 * content of a version file. versionAndDate writes that file into a temporary folder and compares
 * both outputs. builtInValues calls getAppInfo with no arguments. cleanup restores the C locale
 * after each test, so one row's locale does not reach the next.
 */
#include "app/AppInfo.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestAppInfo : public QObject
{
    Q_OBJECT

private slots:
    void versionAndDate_data();
    void versionAndDate();
    void builtInValues();
    void cleanup();
};

void TestAppInfo::versionAndDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("buildDate");
    QTest::addColumn<QByteArray>("versionFile"); // empty: no file
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");

    // An empty array stands for no file: versionAndDate writes the file only when its content is
    // not empty.
    const QByteArray none;
    QTest::newRow("no file") << "C"
                             << "Dec 16 2024" << none << "1.0"
                             << "16.12.2024";
    // The day padded with a space, "Sep  5", is read as well, and comes out zero-padded as 05.
    QTest::newRow("one-digit day") << "C"
                                   << "Sep  5 2024" << none << "1.0"
                                   << "05.09.2024";
    // The expected date is the same as under C, so the build date is read alike whichever locale
    // is the default.
    QTest::newRow("locale that abbreviates Sept") << "en_GB"
                                                  << "Sep 05 2024" << none << "1.0"
                                                  << "05.09.2024";
    QTest::newRow("Russian locale") << "ru_RU"
                                    << "Mar 21 2025" << none << "1.0"
                                    << "21.03.2025";
    // With neither a readable build date nor a date in the file, the build date's text is passed
    // on unchanged.
    QTest::newRow("unreadable build date") << "C"
                                           << "Xyz 99 2024" << none << "1.0"
                                           << "Xyz 99 2024";
    QTest::newRow("client version")
        << "C"
        << "Dec 16 2024" << QByteArray("[version]\nclient_version=2.3 (сборка 7)\n")
        << "2.3 (сборка 7)"
        << "16.12.2024";
    // The whole value after '=' is the version, comma included.
    QTest::newRow("client version with a comma")
        << "C"
        << "Dec 16 2024" << QByteArray("[version]\nclient_version=2.3, сборка 7\n")
        << "2.3, сборка 7"
        << "16.12.2024";
    // A readable build date wins over the file's build_date.
    QTest::newRow("file date ignored while the build date reads")
        << "C"
        << "Dec 16 2024" << QByteArray("[version]\nbuild_date=01.02.2023\n") << "1.0"
        << "16.12.2024";
    QTest::newRow("file date used when the build date does not read")
        << "C"
        << "Xyz 99 2024" << QByteArray("[version]\nbuild_date=01.02.2023\nclient_version=1.1\n")
        << "1.1"
        << "01.02.2023";
    // client_version counts only in the [version] group, so the built-in 1.0 stays.
    QTest::newRow("other keys only")
        << "C"
        << "Dec 16 2024" << QByteArray("[other]\nclient_version=9.9\n") << "1.0"
        << "16.12.2024";
}

void TestAppInfo::versionAndDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, buildDate);
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, version);
    QFETCH(QString, date);

    // Set before getAppInfo runs, since the date is read and written under whatever locale is the
    // default.
    QLocale::setDefault(QLocale(locale));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zv.ver"));
    if (!versionFile.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(versionFile);
    }

    QString actualVersion;
    QString actualDate;
    getAppInfo(actualVersion, actualDate, buildDate, path);
    QCOMPARE(actualVersion, version);
    QCOMPARE(actualDate, date);
}

void TestAppInfo::builtInValues()
{
    // Nothing beside the test program: the built-in version and this build's date.
    QString version;
    QString date;
    getAppInfo(version, date);
    QCOMPARE(version, QStringLiteral("1.0"));
    // The build date differs from build to build, so only its dd.MM.yyyy form is checked.
    const QDate parsed = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    QVERIFY2(parsed.isValid(), qPrintable(date));
}

void TestAppInfo::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

QTEST_GUILESS_MAIN(TestAppInfo)
#include "tst_appinfo.moc"
