/*
 * Tests Utils' clipboard copy and its opening of the user manual as data-driven Qt Test rows. Each
 * copy row first puts other text on the system clipboard, so a match proves the copy replaced it.
 * The manual rows cross whether the manual file exists with whether a file-URL handler is
 * registered. Each row compares the error messages Utils emits, with the real path substituted,
 * against its expected list. cleanup runs after every row and removes both the handler and the
 * file, so no row sees another's leftovers.
 */
#include "app/Utils.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// Stands in for the desktop's file handler so that opening a file can be observed.
class FileUrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to open, in order; it is compared with a one-element list, so a second open
    // fails the row.
    QList<QUrl> urls;

public slots:
    // Invoked by its name through setUrlHandler, so it must stay a slot taking a const QUrl&.
    void open(const QUrl& url) { urls.append(url); }
};

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void openUserManual_data();
    void openUserManual();
    void cleanup();
};

void TestUtils::copy_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("path") << QStringLiteral("/home/user/Документы/модули");
    QTest::newRow("web address") << QStringLiteral("https://example.org/");
    QTest::newRow("several lines") << QStringLiteral("первая\nвторая");
    QTest::newRow("empty") << QString();
}

void TestUtils::copy()
{
    QFETCH(QString, text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // This text differs from every row's text, so a copy that did nothing fails the comparison.
    clipboard->setText(QStringLiteral("что-то прежнее"));
    Utils utils;
    utils.copy(text);
    QCOMPARE(clipboard->text(QClipboard::Clipboard), text);
}

void TestUtils::openUserManual_data()
{
    QTest::addColumn<bool>("manualPresent");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QStringList>("messages");

    // Each names the file and what to do; {path} is the manual's place.
    const QString notFound = QStringLiteral("Не найден файл руководства {path}. Он ставится "
                                            "вместе с программой: установите её заново.");
    const QString notOpened = QStringLiteral(
        "Не удалось открыть руководство {path}: в системе не назначена программа для просмотра "
        "PDF. Установите её (например, пакет evince или okular) или откройте файл вручную.");
    QTest::newRow("present, opened") << true << true << QStringList();
    QTest::newRow("present, no viewer") << true << false << QStringList{notOpened};
    // The desktop is asked even without the file, so a user may see both messages.
    QTest::newRow("missing, handler asked anyway") << false << true << QStringList{notFound};
    QTest::newRow("missing, no viewer") << false << false << QStringList{notFound, notOpened};
}

void TestUtils::openUserManual()
{
    QFETCH(bool, manualPresent);
    QFETCH(bool, desktopOpens);
    QFETCH(QStringList, messages);

    const QString path = Utils::userManualPath();
    // The manual lies under the application directory, whatever the current directory is.
    QVERIFY(path.startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    QVERIFY(path.endsWith(QStringLiteral("/Инструкция по эксплуатации_v1_0.pdf")));
    if (manualPresent) {
        QFile manual(path);
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.write("%PDF-1.4\n");
    }
    FileUrlRecorder recorder;
    // With no handler the open goes to the platform, and the rows expect that to fail with the
    // second message.
    if (desktopOpens)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    Utils utils;
    // The spy is attached before the call so that errors emitted during it are recorded.
    QSignalSpy errors(&utils, &Utils::error);
    utils.openUserManual();

    QStringList received;
    for (const QList<QVariant>& arguments : errors)
        received << arguments.at(0).toString();
    // The messages name the path with native separators, so the placeholder is filled the same
    // way.
    messages.replaceInStrings(QStringLiteral("{path}"), QDir::toNativeSeparators(path));
    QCOMPARE(received, messages);
    if (desktopOpens)
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

void TestUtils::cleanup()
{
    // Runs after each row, including failed ones.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QFile::remove(Utils::userManualPath());
}

QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
