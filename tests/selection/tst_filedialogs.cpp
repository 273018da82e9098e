/*
 * Checks that FileDialogs opens its file and folder choosers as modal dialogs whose transient
 * parent is the window passed to setParentWindow, starting in the folder passed to setStartFolder.
 * A timer looks for the active modal QFileDialog while the blocking call runs, records what it
 * sees, then rejects the dialog. So each call must return an empty result, and the recorded parent
 * and folder are compared afterwards.
 */
#include "selection/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The program's file and folder dialogs belong to its window: they stand over it, and the
// window has the keyboard again when they close.
class tst_FileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void dialogsBelongToTheWindow_data();
    void dialogsBelongToTheWindow();
};

void tst_FileDialogs::dialogsBelongToTheWindow_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("files") << false;
    QTest::newRow("folder") << true;
}

void tst_FileDialogs::dialogsBelongToTheWindow()
{
    QFETCH(bool, folder);
    QTemporaryDir start;
    QWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    FileDialogs dialogs;
    dialogs.setParentWindow(&window);
    dialogs.setStartFolder(start.path());
    QWindow* parentSeen = nullptr;
    QString folderSeen;
    // The user looks at the dialog and cancels it.
    QTimer answer;
    answer.setInterval(20);
    // The 20 ms timer is started before the blocking call, so it fires inside that call's event
    // loop. It stops on the first dialog it finds, so only that one dialog is rejected.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        parentSeen = dialog->windowHandle()->transientParent();
        folderSeen = dialog->directory().absolutePath();
        dialog->reject();
    });
    answer.start();
    if (folder)
        QCOMPARE(dialogs.getExistingDirectory(QStringLiteral("Выбор папки")), QString());
    else
        QCOMPARE(dialogs.getOpenFileNames(QStringLiteral("Выбор файлов"), QString()),
                 QStringList());
    QCOMPARE(parentSeen, &window);
    QCOMPARE(folderSeen, QDir(start.path()).absolutePath());
    // This is polled rather than compared at once, because focus goes back to the window only as
    // later events handle the dialog's closing.
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_filedialogs.moc"
