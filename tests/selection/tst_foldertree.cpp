#include "selection/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A tree of folders with links that lead back up, two ways to one folder, a hidden folder and a
// link out of the tree: each folder reached is listed once, by the first way met.
class tst_FolderTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachFolderOnce_data();
    void eachFolderOnce();

private:
    QTemporaryDir m_dir;
};

void tst_FolderTree::initTestCase()
{
    QDir root(m_dir.path());
    for (const char* path : {"tree/a/deep", "tree/B", "tree/.git/objects", "outside/x"})
        QVERIFY(root.mkpath(QString::fromLatin1(path)));
    const auto link = [&root](const char* target, const char* name) {
        QVERIFY(QFile::link(QString::fromLatin1(target), root.filePath(QString::fromLatin1(name))));
    };
    // Back up to the top: a loop.
    link("../..", "tree/a/deep/up");
    // A second way to B, met before B itself: B is then listed under it.
    link("../B", "tree/a/toB");
    // Out of the tree: followed, since the user put the link there.
    link("../outside", "tree/c-outside");
    // Nowhere: no folder at all.
    link("missing", "tree/broken");
}

void tst_FolderTree::eachFolderOnce_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("folders"); // relative to the temporary folder

    QTest::newRow("whole tree") << "tree"
                                << QStringList{"tree",       "tree/a",         "tree/a/deep",
                                               "tree/a/toB", "tree/c-outside", "tree/c-outside/x"};
    QTest::newRow("started inside the loop")
        << "tree/a/deep"
        << QStringList{
               "tree/a/deep",          "tree/a/deep/up",           "tree/a/deep/up/a",
               "tree/a/deep/up/a/toB", "tree/a/deep/up/c-outside", "tree/a/deep/up/c-outside/x"};
    QTest::newRow("folder without sub-folders") << "outside/x" << QStringList{"outside/x"};
}

void tst_FolderTree::eachFolderOnce()
{
    QFETCH(QString, start);
    QFETCH(QStringList, folders);

    const QDir root(m_dir.path());
    const FolderTree tree(root.filePath(start));
    QStringList relative;
    for (const QString& folder : tree.folders())
        relative.append(root.relativeFilePath(folder));
    QCOMPARE(relative, folders);
}

QTEST_GUILESS_MAIN(tst_FolderTree)
#include "tst_foldertree.moc"
