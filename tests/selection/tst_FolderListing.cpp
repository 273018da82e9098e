#include "FolderEntries.h"
#include "selection/FileChooserModel.h"
#include "selection/FolderListing.h"

#include <QSignalSpy>
#include <QTest>

// A folder is listed by one rule: the documents are taken, and every entry of the type that is
// left out is kept apart, with the reason, to be told once.
class tst_FolderListing : public QObject
{
    Q_OBJECT

private slots:
    void listing_data() { FolderEntries::addRows(); }
    void listing();
    void windowTakesTheListing_data() { FolderEntries::addRows(); }
    void windowTakesTheListing();

private:
    // Makes the folder with good.xml and the entry of the row; returns the documents expected.
    static QStringList prepare(DocumentFolder& folder);
};

QStringList tst_FolderListing::prepare(DocumentFolder& folder)
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    if (!folder.isValid())
        return {};
    folder.write(QStringLiteral("docs/good.xml"), FolderEntries::module());
    if (!FolderEntries::make(folder, kind, name))
        return {};
    const QString docs = QDir(folder.filePath(QStringLiteral("docs"))).absolutePath();
    QStringList expected{docs + QStringLiteral("/good.xml")};
    if (listed)
        expected.append(docs + QLatin1Char('/') + name);
    return expected;
}

void tst_FolderListing::listing()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, told);

    DocumentFolder folder;
    const QStringList expected = prepare(folder);
    QVERIFY(!expected.isEmpty());
    const FolderListing listing(folder.filePath(QStringLiteral("docs")), QStringLiteral("xml"));

    QVERIFY(listing.isReadable());
    QCOMPARE(listing.documents(), expected);
    QStringList keptApart = listing.undecodableNames();
    for (const FolderListing::SkippedEntry& entry : listing.skipped()) {
        keptApart.append(entry.name);
        QVERIFY2(!entry.reason.isEmpty(), qPrintable(entry.name));
        QCOMPARE(entry.isFolder,
                 kind == QLatin1String("folder") || kind == QLatin1String("link to a folder"));
    }
    QCOMPARE(keptApart, told ? QStringList{name} : QStringList());
}

void tst_FolderListing::windowTakesTheListing()
{
    QFETCH(QString, name);
    QFETCH(bool, told);

    DocumentFolder folder;
    const QStringList expected = prepare(folder);
    QVERIFY(!expected.isEmpty());

    FileChooserModel model;
    QSignalSpy skipped(&model, &FileChooserModel::entriesSkipped);
    QSignalSpy errors(&model, &FileChooserModel::error);
    QVERIFY(model.cd(folder.filePath(QStringLiteral("docs"))));
    QCOMPARE(model.getFiles(), expected);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(skipped.size(), told ? 1 : 0);
    if (told) {
        const QString message = skipped.first().first().toString();
        QCOMPARE(message.count(name), 1);
        QVERIFY2(message.contains(QStringLiteral("Пропущено элементов папки")),
                 qPrintable(message));
    }
}

QTEST_GUILESS_MAIN(tst_FolderListing)

#include "tst_FolderListing.moc"
