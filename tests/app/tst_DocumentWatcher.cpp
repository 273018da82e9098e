#include "app/DocumentWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

class tst_DocumentWatcher : public QObject
{
    Q_OBJECT

private slots:
    void changesAreTold_data();
    void changesAreTold();
    void followsAgainWhenTurnedOn();
    void followsThousandsInSlices();

private:
    QString write(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
};

QString tst_DocumentWatcher::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The ways editors save, each told once for the document saved and for no other, whether
// followed or not.
void tst_DocumentWatcher::changesAreTold_data()
{
    QTest::addColumn<QString>("save");

    QTest::newRow("written in place") << QStringLiteral("in place");
    QTest::newRow("renamed over the old file") << QStringLiteral("rename");
    QTest::newRow("removed, then written anew") << QStringLiteral("remove");
}

void tst_DocumentWatcher::changesAreTold()
{
    QFETCH(QString, save);
    const QString edited = write(QStringLiteral("edited.xml"), "<a/>");
    const QString untouched = write(QStringLiteral("untouched.xml"), "<a/>");
    write(QStringLiteral("neighbour.xml"), "<a/>");
    DocumentWatcher watcher;
    watcher.watch({untouched, edited});
    QSignalSpy changed(&watcher, &DocumentWatcher::changed);

    // Not followed, in the same folder: it wakes the folder's watch.
    write(QStringLiteral("neighbour.xml"), "<b/>");
    if (save == QLatin1String("in place")) {
        write(QStringLiteral("edited.xml"), "<a>новый текст</a>");
    } else if (save == QLatin1String("rename")) {
        const QString copy = write(QStringLiteral(".edited.xml.tmp"), "<a>новый текст</a>");
        QCOMPARE(
            std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(edited).constData()),
            0);
    } else {
        QVERIFY(QFile::remove(edited));
        write(QStringLiteral("edited.xml"), "<a>новый текст</a>");
    }
    QVERIFY(changed.wait(20000));
    QCOMPARE(changed.first().first().toStringList(), QStringList{edited});

    // A second save after the first is told again: the renamed file is followed as well.
    changed.clear();
    write(QStringLiteral("edited.xml"), "<a>ещё новее</a>");
    QVERIFY(changed.wait(20000));
    QCOMPARE(changed.first().first().toStringList(), QStringList{edited});
}

// Turned off and on again, the same documents are followed from their state then.
void tst_DocumentWatcher::followsAgainWhenTurnedOn()
{
    const QString document = write(QStringLiteral("again.xml"), "<a/>");
    DocumentWatcher watcher;
    QSignalSpy enabled(&watcher, &DocumentWatcher::enabledChanged);
    watcher.watch({document});
    watcher.setEnabled(false);
    // Changed while off: not a change to tell once it is on again.
    write(QStringLiteral("again.xml"), "<a>пока выключено</a>");
    watcher.setEnabled(true);
    QCOMPARE(enabled.size(), 2);

    QSignalSpy changed(&watcher, &DocumentWatcher::changed);
    write(QStringLiteral("again.xml"), "<a>после включения</a>");
    QVERIFY(changed.wait(20000));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toStringList(), QStringList{document});
}

// The documents of a large run are taken in slices between the window's other work: the last
// of them is followed too, once its slice has been reached.
void tst_DocumentWatcher::followsThousandsInSlices()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("many")));
    QStringList documents;
    for (int i = 0; i < 2 * DocumentWatcher::sliceSize + 1; ++i)
        documents << write(QStringLiteral("many/%1.xml").arg(i), "<a/>");
    DocumentWatcher watcher;
    watcher.watch(documents);
    QSignalSpy changed(&watcher, &DocumentWatcher::changed);

    // Written in place, which only the file's own watch sees; each save longer than the last,
    // and saved again while its slice may not have been reached.
    QByteArray text = "<a/>";
    for (int attempt = 0; attempt < 30 && changed.isEmpty(); ++attempt) {
        text.append(' ');
        write(QStringLiteral("many/%1.xml").arg(documents.size() - 1), text);
        changed.wait(1000);
    }
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().first().toStringList(), QStringList{documents.last()});
}
QTEST_GUILESS_MAIN(tst_DocumentWatcher)
#include "tst_DocumentWatcher.moc"
