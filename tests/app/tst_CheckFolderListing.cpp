/*
 * Runs the command-line check over a temporary folder and compares the documents it reports with
 * what the window lists, once for each row of the shared FolderEntries table. Each row adds one
 * entry beside a valid module. The test then reads the JSON lines the run prints and what it says
 * on standard error.
 */
#include "../selection/FolderEntries.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The command line takes a folder by the rule the window takes it by: the same documents are
// checked, and every entry of the type that is left out is named once.
class tst_CheckFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void checkedAsTheWindowLists_data() { FolderEntries::addRows(); }
    void checkedAsTheWindowLists();
};

namespace {

const QString schemas = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas");

} // namespace

void tst_CheckFolderListing::checkedAsTheWindowLists()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QFETCH(bool, told);

    DocumentFolder folder;
    QVERIFY(folder.isValid());
    folder.write(QStringLiteral("docs/good.xml"), FolderEntries::module());
    // The expected list always starts with good.xml, so the list comparison below also needs the
    // run to report good.xml before the row's entry.
    QVERIFY(FolderEntries::make(folder, kind, name));
    const QString docs = QDir(folder.filePath(QStringLiteral("docs"))).absolutePath();
    QStringList expected{docs + QStringLiteral("/good.xml")};
    if (listed)
        expected.append(docs + QLatin1Char('/') + name);

    QProcess process;
    process.start(QStringLiteral(ZV_PROGRAM),
                  {"--check", "--format", "json", "--schemas", schemas, docs});
    // A run that outlives sixty seconds fails here instead of hanging the suite.
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QStringList checked;
    // Each output line is parsed as its own JSON document; a blank or unparsable line gives an
    // empty object, which the path test skips.
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QJsonObject document = QJsonDocument::fromJson(line).object();
        if (document.contains(QLatin1String("path")))
            checked.append(document.value(QLatin1String("path")).toString());
    }
    QCOMPARE(checked, expected);
    // A told entry must be named exactly once on standard error, and an untold one not at all, so
    // a duplicate notice also fails the row.
    QCOMPARE(err.count(name), told ? 1 : 0);
    if (told)
        QVERIFY2(err.contains(QStringLiteral("zorvane: В папке ")) ||
                     err.contains(QStringLiteral("zorvane: Имя файла ")),
                 qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_CheckFolderListing)

#include "tst_CheckFolderListing.moc"
