/*
 * Tests EditorLauncher through its static arguments() splitter, the setCommand and open pair of an
 * instance, its error and commandChanged signals, and a desktop opener handed in by the test. Each
 * test starts from cleared QSettings under the organization and application names set once in
 * initTestCase, so a command saved by one test cannot reach the next. commandIsRemembered relies
 * on that store being shared between launcher instances. Files the tests write live in one
 * temporary folder kept for the whole run.
 */
#include "app/EditorLauncher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Opening a document at a finding's line in the user's editor: the command's placeholders, the
// editor really started with the file and line as whole arguments, and what the user is told
// when no editor can be started.
class tst_EditorLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void arguments_data();
    void arguments();
    void startsTheEditor();
    void editorThatDoesNotStart();
    void desktopDefault_data();
    void desktopDefault();
    void commandIsRemembered();

private:
    QTemporaryDir m_dir;
};

void tst_EditorLauncher::initTestCase()
{
    // These names pick the QSettings store that init clears and commandIsRemembered reads back.
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane test"));
    QVERIFY(m_dir.isValid());
}

void tst_EditorLauncher::init()
{
    // The launcher in desktopDefault sets no command, so it reaches the desktop opener only
    // because nothing saved earlier is left here.
    QSettings().clear();
}

void tst_EditorLauncher::arguments_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected");

    // The %l becomes "12" as an argument of its own, and "/d/a b.xml" stays one argument despite
    // its space.
    QTest::newRow("line before file")
        << "kate --line %l %f"
        << "/d/a b.xml" << 12 << QStringList{"kate", "--line", "12", "/d/a b.xml"};
    QTest::newRow("file and line in one argument")
        << "code -g %f:%l"
        << "/д/файл.xml" << 3 << QStringList{"code", "-g", "/д/файл.xml:3"};
    // The quotes group the program path and its space into one argument and are not kept in it.
    QTest::newRow("quoted program with a space")
        << "\"/opt/my editor/ed\" +%l %f"
        << "/x.xml" << 5 << QStringList{"/opt/my editor/ed", "+5", "/x.xml"};
    // A file name is one argument whatever it holds, and is not read for placeholders.
    QTest::newRow("file name a shell would split")
        << "ed %f"
        << "/d/a; rm -rf ~ $(x) \"q\".xml" << 1
        << QStringList{"ed", "/d/a; rm -rf ~ $(x) \"q\".xml"};
    QTest::newRow("file name with a placeholder")
        << "ed %f %l"
        << "/d/100%l.xml" << 9 << QStringList{"ed", "/d/100%l.xml", "9"};
    // A line of 0 is sent as "+1", the first line.
    QTest::newRow("no line: the first") << "ed +%l %f"
                                        << "/x.xml" << 0 << QStringList{"ed", "+1", "/x.xml"};
    // A command of blanks alone yields an empty list, with no program to start.
    QTest::newRow("no program") << "  "
                                << "/x.xml" << 1 << QStringList();
}

void tst_EditorLauncher::arguments()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QStringList, expected);

    QCOMPARE(EditorLauncher::arguments(command, file, line), expected);
}

// A script stands in for the editor and writes down the arguments it was given.
void tst_EditorLauncher::startsTheEditor()
{
    const QString script = m_dir.filePath(QStringLiteral("editor.sh"));
    const QString written = m_dir.filePath(QStringLiteral("arguments.txt"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes each argument it got on its own line into a .tmp file and then renames it,
    // so the checked file appears only once complete and is never read half written.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ZV_EDITOR_OUT.tmp\"\n"
               "mv \"$ZV_EDITOR_OUT.tmp\" \"$ZV_EDITOR_OUT\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The script reads its output path from this variable of the test's environment.
    qputenv("ZV_EDITOR_OUT", QFile::encodeName(written));

    EditorLauncher launcher;
    QSignalSpy errors(&launcher, &EditorLauncher::error);
    launcher.setCommand(QStringLiteral("\"%1\" --line %l %f").arg(script));
    const QString document = QStringLiteral("/папка с пробелами/модуль; данных.xml");
    // open reports the start, and the script writes later, hence the wait below.
    QVERIFY(launcher.open(document, 42));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 20000);
    QFile result(written);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // "$@" holds no program name, so only these three are expected, the document with its spaces
    // and semicolon as one argument.
    QCOMPARE(QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("--line"), QStringLiteral("42"), document}));
    QCOMPARE(errors.size(), 0);
}

void tst_EditorLauncher::editorThatDoesNotStart()
{
    EditorLauncher launcher;
    QSignalSpy errors(&launcher, &EditorLauncher::error);
    // The program is a path in the temporary folder that is never created.
    launcher.setCommand(m_dir.filePath(QStringLiteral("no-such-editor")) + QStringLiteral(" %f"));
    // The failed start returns false and emits exactly one error naming the program as written in
    // the command.
    QVERIFY(!launcher.open(QStringLiteral("/d/a.xml"), 3));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(),
             QStringLiteral("Не удалось запустить редактор «%1» для /d/a.xml: программа не "
                            "найдена или не запускается. Проверьте команду редактора.")
                 .arg(m_dir.filePath(QStringLiteral("no-such-editor"))));
}

// Without a command of the user's the desktop's program for XML opens the file; where there is
// none, the user is told how to set one.
void tst_EditorLauncher::desktopDefault_data()
{
    QTest::addColumn<bool>("desktopHasEditor");
    QTest::newRow("desktop has an editor") << true;
    QTest::newRow("desktop has none") << false;
}

void tst_EditorLauncher::desktopDefault()
{
    QFETCH(bool, desktopHasEditor);

    EditorLauncher launcher;
    QStringList asked;
    launcher.setDesktopOpener([&](const QString& file) {
        asked.append(file);
        return desktopHasEditor;
    });
    QSignalSpy errors(&launcher, &EditorLauncher::error);
    QCOMPARE(launcher.open(QStringLiteral("/d/a.xml"), 3), desktopHasEditor);
    QCOMPARE(asked, QStringList{QStringLiteral("/d/a.xml")});
    QCOMPARE(errors.size(), desktopHasEditor ? 0 : 1);
    if (!desktopHasEditor) {
        const QString text = errors.first().first().toString();
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось открыть /d/a.xml: в системе не "
                                                "назначен редактор файлов XML")),
                 qPrintable(text));
        // The message for a desktop without an XML editor also explains both placeholders.
        QVERIFY(text.contains(QStringLiteral("%f — файл, %l — строка")));
    }
}

void tst_EditorLauncher::commandIsRemembered()
{
    {
        EditorLauncher launcher;
        QSignalSpy changed(&launcher, &EditorLauncher::commandChanged);
        // Surrounding blanks are trimmed before the command is stored, with one commandChanged.
        launcher.setCommand(QStringLiteral("  kate --line %l %f  "));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(launcher.command(), QStringLiteral("kate --line %l %f"));
    }
    // This launcher reads the command saved by the one just destroyed.
    EditorLauncher next;
    QCOMPARE(next.command(), QStringLiteral("kate --line %l %f"));
    // An empty command replaces the saved one, as the third launcher's empty command shows.
    next.setCommand(QString());
    QCOMPARE(EditorLauncher().command(), QString());
}

QTEST_GUILESS_MAIN(tst_EditorLauncher)
#include "tst_EditorLauncher.moc"
