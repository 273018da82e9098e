/*
 * Tests ModuleFolders on a temporary folder. module() writes a module whose identification comes
 * from a code split at its hyphens, and wanted() names the issue 001-00 Russian file of that code.
 * findModule should find the module by its file name or, when the name does not give it, by the
 * identification inside the file. findFile finds any entry by its exact name. A ModuleFolders
 * object is expected to keep the listing it first made of a folder, and threads sharing one object
 * must see what a single thread sees.
 */
#include "../ThreadsAtOnce.h"
#include "modules/ModuleFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The folders of a run: which entries are modules, found by their names or their own
// identification, and one listing of each folder for the whole run, whoever asks.
class tst_ModuleFolders : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void aRunKeepsItsListing();
    void threadsShareOneListing();
};

namespace {

// Split at hyphens, this code gives model ZV, system difference A, system 00, subsystem 0 and
// subsubsystem 0 (from "00"), assembly 00, disassembly 00 with variant A (from "00A"), information
// code 040 with variant A (from "040A") and item location D.
const QString code = QStringLiteral("ZV-A-00-00-00-00A-040A-D");

// A data module of the code, of issue 001-00 in Russian, with an element of id "p1".
QByteArray module(const QString& moduleCode)
{
    // QStringList::value gives an empty string past the end, so a code with too few parts leaves
    // attributes empty instead of failing.
    const QStringList p = moduleCode.split(QLatin1Char('-'));
    return QStringLiteral(
               "<dmodule><identAndStatusSection><dmAddress><dmIdent>"
               "<dmCode modelIdentCode=\"%1\" systemDiffCode=\"%2\" systemCode=\"%3\" "
               "subSystemCode=\"%4\" subSubSystemCode=\"%5\" assyCode=\"%6\" disassyCode=\"%7\" "
               "disassyCodeVariant=\"%8\" infoCode=\"%9\" infoCodeVariant=\"%10\" "
               "itemLocationCode=\"%11\"/><issueInfo issueNumber=\"001\" inWork=\"00\"/>"
               "<language languageIsoCode=\"ru\" countryIsoCode=\"RU\"/></dmIdent></dmAddress>"
               "</identAndStatusSection><content><para id=\"p1\"/></content></dmodule>\n")
        .arg(p.value(0), p.value(1), p.value(2), p.value(3).left(1), p.value(3).mid(1), p.value(4),
             p.value(5).left(2), p.value(5).mid(2), p.value(6).left(3))
        .arg(p.value(6).mid(3), p.value(7))
        .toUtf8();
}

// A failed QVERIFY or QCOMPARE here records the failure and returns from this helper only, so the
// calling test goes on to its own comparisons.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The issue and language here are those module() writes inside the file. The wanted name can
// therefore match a file either by its name or by its content.
ModuleName wanted(const QString& moduleCode)
{
    return ModuleName::fromFileName(QStringLiteral("DMC-%1_001-00_RU-RU.XML").arg(moduleCode));
}

} // namespace

// Each row places one entry in an empty folder and says what findModule should report for the
// code's module.
void tst_ModuleFolders::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");   // a folder of that name rather than the module's file
    QTest::addColumn<QString>("found"); // "path", "unusable" or nothing

    const QString dm = QStringLiteral("DMC-") + code;
    QTest::newRow("named by the convention") << dm + "_001-00_RU-RU.XML" << false << "path";
    QTest::newRow("named in lower case") << dm.toLower() + "_001-00_ru-ru.xml" << false << "path";
    // The name gives no code, so only reading the file's identification can match it.
    QTest::newRow("named otherwise, found by its identification")
        << "module.xml" << false << "path";
    // The name holds the code but no issue or language, so the issue 001-00 Russian module wanted
    // is confirmed by the file's identification.
    QTest::newRow("named without issue, found by its identification")
        << dm + ".XML" << false << "path";
    // The entry matches the module's name but is a directory. It is expected back as unusable, not
    // as the module's path.
    QTest::newRow("a folder in the module's place")
        << dm + "_001-00_RU-RU.XML" << true << "unusable";
    // The rows that expect nothing have names the module search must pass over, though findFile
    // still finds them by name.
    QTest::newRow("a rendering in another format") << dm + "_001-00_RU-RU.PDF" << false << "";
    QTest::newRow("a backup with a suffix of its own")
        << dm + "_001-00_RU-RU.XML.bak" << false << "";
    QTest::newRow("hidden: an editor's copy") << ".module.xml" << false << "";
    QTest::newRow("an illustration is no module") << "ICN-ZV-A-001-01.XML" << false << "";
}

// A fresh ModuleFolders is used for each row, so the listing is made from the folder as this row
// leaves it.
void tst_ModuleFolders::entries()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, found);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // mkpath makes the directory named like the module file in place of the file.
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        write(path, module(code));
    ModuleFolders run;
    const ModuleFolder::Found module = run.folder(dir.path()).findModule(wanted(code));
    // path and unusable are exclusive: at most one holds the entry's path, and both are empty when
    // no module is found.
    QCOMPARE(module.path, found == QLatin1String("path") ? path : QString());
    QCOMPARE(module.unusable, found == QLatin1String("unusable") ? path : QString());
    // Whatever it is, a document finds the entry by its name.
    const ModuleFolder::Found file = run.folder(dir.path()).findFile(name);
    // Any entry that is a file is found by name, whatever findModule made of it; only a directory
    // gives an empty path.
    QCOMPARE(file.path.isEmpty(), folder);
}

// The first findModule makes the run's listing of the folder, before delivered.xml exists.
void tst_ModuleFolders::aRunKeepsItsListing()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("DMC-%1_001-00_RU-RU.XML").arg(code));
    write(first, module(code));
    const QString laterCode = QStringLiteral("ZV-A-00-00-00-00A-041A-D");
    ModuleFolders run;
    QCOMPARE(run.folder(dir.path()).findModule(wanted(code)).path, first);

    const QString later = dir.filePath(QStringLiteral("delivered.xml"));
    write(later, module(laterCode));
    // Asked by another path to the same folder, and by name: the run's listing is the one.
    QCOMPARE(run.folder(dir.path() + QStringLiteral("/.")).findModule(wanted(laterCode)).path,
             QString());
    QCOMPARE(run.folder(dir.path()).findFile(QStringLiteral("delivered.xml")).path, QString());

    // A new ModuleFolders lists the folder again and sees the later file. It finds it by content,
    // since its name gives no code.
    ModuleFolders next;
    QCOMPARE(next.folder(dir.path()).findModule(wanted(laterCode)).path, later);
    QCOMPARE(next.folder(dir.path()).findFile(QStringLiteral("delivered.xml")).path, later);
    // idsOf gives the id values found in the module's elements: module() writes only a para with
    // id "p1".
    QCOMPARE(next.idsOf(later), std::optional<QSet<QString>>(QSet<QString>{"p1"}));
}

// Threads that meet in a folder when it is first listed and its files first read all find what
// one thread alone finds.
void tst_ModuleFolders::threadsShareOneListing()
{
    QTemporaryDir dir;
    QStringList codes;
    // Even i gets a conventional name and odd i an arbitrary one, so three modules are found by
    // name and three only by reading their identification.
    for (int i = 0; i < 6; ++i) {
        const QString moduleCode = QStringLiteral("ZV-A-00-00-00-00A-%1A-D").arg(50 + i);
        codes << moduleCode;
        const QString name = i % 2 ? QStringLiteral("renamed%1.xml").arg(i)
                                   : QStringLiteral("DMC-%1_001-00_RU-RU.XML").arg(moduleCode);
        write(dir.filePath(name), module(moduleCode));
    }
    // A seventh code with no file, whose line in the results ends in -1.
    codes << QStringLiteral("ZV-A-00-00-00-00A-099A-D");
    const auto lookUp = [&codes, &dir](ModuleFolders& run) {
        QStringList seen;
        for (const QString& moduleCode : qAsConst(codes)) {
            const QString path = run.folder(dir.path()).findModule(wanted(moduleCode)).path;
            // idsOf is asked only for found modules. It reads the file for odd i, so threads also
            // race on the first reading of a file.
            const auto ids = path.isEmpty() ? std::nullopt : run.idsOf(path);
            seen << QStringLiteral("%1 %2").arg(path).arg(ids ? ids->size() : -1);
        }
        return seen;
    };
    ModuleFolders alone;
    const QStringList expected = lookUp(alone);
    // The six written modules each have the single id "p1". Only the absent one ends in " -1",
    // which does not contain " 1".
    QCOMPARE(expected.filter(QStringLiteral(" 1")).size(), 6);

    // Each round uses a new ModuleFolders, so the eight threads meet while the folder is first
    // listed, not only after.
    constexpr int threads = 8;
    for (int round = 0; round < 20; ++round) {
        ModuleFolders run;
        QVector<QStringList> seen(threads);
        // Each thread writes only its own slot of seen, by its index, so the vector needs no lock.
        runAtOnce(threads, [&](int thread) { seen[thread] = lookUp(run); });
        for (const QStringList& one : qAsConst(seen))
            QCOMPARE(one, expected);
    }
}

// Runs the slots with a QCoreApplication, no GUI. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_ModuleFolders)
#include "tst_ModuleFolders.moc"
