/*
 * Checks FolderListing against each kind of entry FolderEntries can make: which become documents,
 * which are set aside with a reason, and which are passed over without a word. The same table
 * drives FileChooserModel::cd, to show that the window lists the same documents and reports the
 * set-aside entries in a single entriesSkipped message rather than through error. A last table
 * pins how the given type is matched against file suffixes.
 */
#include "FolderEntries.h"
#include "selection/FileChooserModel.h"
#include "selection/FolderListing.h"

#include <QSignalSpy>
#include <QTemporaryDir>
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
    void typeSuffix_data();
    void typeSuffix();

private:
    // Makes the folder with good.xml and the entry of the row; returns the documents expected.
    static QStringList prepare(DocumentFolder& folder);
};

// QFETCH works here because prepare is called only from the data-driven test functions, and it
// reads their current row.
QStringList tst_FolderListing::prepare(DocumentFolder& folder)
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    // An empty result makes the caller's QVERIFY fail.
    if (!folder.isValid())
        return {};
    folder.write(QStringLiteral("docs/good.xml"), FolderEntries::module());
    if (!FolderEntries::make(folder, kind, name))
        return {};
    const QString docs = QDir(folder.filePath(QStringLiteral("docs"))).absolutePath();
    // good.xml is expected first and the row's own document second; every listed row name
    // ("upper.XML", "link.xml", "locked.xml") comes after "good.xml" in alphabetical order.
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
    // Names that cannot be decoded come back on a list of their own. Joined with the skipped
    // names, a row that is told must yield exactly its one name, and any other row none.
    QStringList keptApart = listing.undecodableNames();
    for (const FolderListing::SkippedEntry& entry : listing.skipped()) {
        keptApart.append(entry.name);
        QVERIFY2(!entry.reason.isEmpty(), qPrintable(entry.name));
        // Only a real folder or a link to one is marked as a folder.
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
    // Entries that are set aside never raise error, even when the user is told of them.
    QCOMPARE(errors.size(), 0);
    QCOMPARE(skipped.size(), told ? 1 : 0);
    if (told) {
        const QString message = skipped.first().first().toString();
        // The entry's name appears once, so the entry is not reported twice.
        QCOMPARE(message.count(name), 1);
        QVERIFY2(message.contains(QStringLiteral("Пропущено элементов папки")),
                 qPrintable(message));
    }
}

void tst_FolderListing::typeSuffix_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");

    QTest::newRow("suffix in mixed case") << "xml"
                                          << "a.XmL" << true;
    QTest::newRow("type given in capitals") << "XML"
                                            << "a.xml" << true;
    QTest::newRow("suffix of another file after it") << "xml"
                                                     << "a.xml.bak" << false;
    QTest::newRow("suffix cut short") << "xml"
                                      << "a.xm" << false;
    QTest::newRow("no dot before the suffix") << "xml"
                                              << "axml" << false;
    // The Kelvin sign is a capital K to Unicode's case folding, not to the file system.
    QTest::newRow("look-alike letter of another block")
        << "kml" << QString::fromUtf8("a.\u212Aml") << false;
    QTest::newRow("name beyond Latin, suffix in Latin")
        << "xml" << QString::fromUtf8("модуль.XML") << true;
}

void tst_FolderListing::typeSuffix()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, listed);

    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const FolderListing listing(folder.path(), type);
    // A file whose suffix does not match is simply not a document.
    QCOMPARE(listing.documents(),
             listed ? QStringList{QDir(folder.path()).filePath(name)} : QStringList());
    // skipped stays empty, because a plain file of another type is not an entry to tell the user
    // about.
    QVERIFY(listing.skipped().isEmpty());
}

// Only QCoreApplication is needed; no window is shown.
QTEST_GUILESS_MAIN(tst_FolderListing)

#include "tst_FolderListing.moc"
