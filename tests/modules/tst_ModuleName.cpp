/*
 * Table-driven tests of ModuleName::fromFileName. Each row gives a file name, the text() expected
 * back (empty when the name must be rejected), the Kind, and the key(), which drops issue,
 * language and suffix. Accepted rows check that letter case is raised to capitals and the suffix
 * dropped. Rejected rows cover other suffixes, missing or empty parts, trailing text and other
 * object types. identsAndNamesMeet builds a name from attribute lookups with fromIdent and checks
 * it against a parsed file name and the satisfies() relation.
 */
#include "modules/ModuleName.h"

#include <QTest>

// File names as a CSDB holds them, and what each is taken for: a module is an XML document
// named by its identification, an illustration any file named by its ICN.
class tst_ModuleName : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void identsAndNamesMeet();
};

// Registers the enum as a metatype so that QTest::addColumn and QFETCH can carry it in a data row.
Q_DECLARE_METATYPE(ModuleName::Kind)

void tst_ModuleName::fileNames_data()
{
    QTest::addColumn<QString>("name");
    // The name as text() gives it back, empty when the name is no module's nor illustration's.
    QTest::addColumn<QString>("taken");
    QTest::addColumn<ModuleName::Kind>("kind");
    // The key is the identifying code alone: for modules and publications the name up to the
    // issue, for illustrations a shorter prefix.
    QTest::addColumn<QString>("key");

    const QString dm = QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A");
    const auto d = ModuleName::DataModule;
    const auto p = ModuleName::Publication;
    const auto i = ModuleName::Illustration;
    // Issue, in-work number and language all survive in text(), while the key keeps only the code.
    QTest::newRow("issue and language")
        << dm + "_001-00_EN-US.XML" << dm + "_001-00_EN-US" << d << dm;
    // Lower-case input, including the language and country, comes back in capitals. The issue
    // 002-01 stays as given.
    QTest::newRow("lower case, kept in capitals")
        << dm.toLower() + "_002-01_ru-ru.xml" << dm + "_002-01_RU-RU" << d << dm;
    QTest::newRow("suffix in mixed case")
        << dm + "_001-00_EN-US.Xml" << dm + "_001-00_EN-US" << d << dm;
    // Issue and language are both optional, so the name may stop after the issue or after the
    // code.
    QTest::newRow("issue only") << dm + "_001-00.XML" << dm + "_001-00" << d << dm;
    QTest::newRow("code only") << dm + ".xml" << dm << d << dm;
    // A fifth part after the item location stays part of the key, not of the issue.
    QTest::newRow("learning code") << "DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A-H10A_001-00.XML"
                                   << "DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A-H10A_001-00" << d
                                   << "DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A-H10A";
    // An extended module's key keeps its producer and extension code ahead of the model code.
    QTest::newRow("extended data module")
        << "DME-12345-ABC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_001-00_EN-US.XML"
        << "DME-12345-ABC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_001-00_EN-US" << d
        << "DME-12345-ABC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A";
    QTest::newRow("publication") << "PMC-S1000DBIKE-C0419-00001-00_001-00_EN-US.XML"
                                 << "PMC-S1000DBIKE-C0419-00001-00_001-00_EN-US" << p
                                 << "PMC-S1000DBIKE-C0419-00001-00";
    // A publication name with neither issue nor language is accepted, and its key is then the
    // whole name in capitals.
    QTest::newRow("extended publication") << "pme-12345-abc-s1000dbike-c0419-00001-00.xml"
                                          << "PME-12345-ABC-S1000DBIKE-C0419-00001-00" << p
                                          << "PME-12345-ABC-S1000DBIKE-C0419-00001-00";
    // Illustration names may have any suffix, here CGM. The key drops the last two hyphen parts,
    // "-001-01".
    QTest::newRow("illustration by its CAGE")
        << "ICN-C0419-S1000D0360-001-01.CGM"
        << "ICN-C0419-S1000D0360-001-01" << i << "ICN-C0419-S1000D0360";
    // The same rule in lower case: the key loses "-002-01" and is given in capitals.
    QTest::newRow("illustration by its code, in lower case")
        << "icn-s1000dbike-aaa-d000000-0-u8025-00500-a-002-01.png"
        << "ICN-S1000DBIKE-AAA-D000000-0-U8025-00500-A-002-01" << i
        << "ICN-S1000DBIKE-AAA-D000000-0-U8025-00500-A";

    // From here on, names must be rejected. fileNames compares only their validity and returns
    // before kind and key.
    const QString none;
    // Any suffix but XML rejects a module name, as does anything after XML.
    QTest::newRow("rendering in another format") << dm + "_001-00_EN-US.PDF" << none << d << none;
    QTest::newRow("backup with a suffix of its own")
        << dm + "_001-00_EN-US.XML.bak" << none << d << none;
    // Text after the language is not accepted as part of a module name.
    QTest::newRow("copy named on after the language")
        << dm + "_001-00_EN-US_copy.XML" << none << d << none;
    // Unlike an illustration, a module name needs a suffix.
    QTest::newRow("no suffix") << dm + "_001-00_EN-US" << none << d << none;
    // An issue must have its in-work part, as in 001-00.
    QTest::newRow("issue without in-work number") << dm + "_001_EN-US.XML" << none << d << none;
    QTest::newRow("code a part short")
        << "DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A.XML" << none << d << none;
    // A doubled hyphen leaves the system difference empty, which rejects the name.
    QTest::newRow("empty part") << "DMC-S1000DBIKE--D00-00-00-00AA-041A-A.XML" << none << d << none;
    // DME must be followed by both producer and extension code. Here only one part precedes the
    // model code.
    QTest::newRow("extension without its code")
        << "DME-12345-S1000DBIKE-AAA-D00-00-00-00AA-041A-A.XML" << none << d << none;
    QTest::newRow("publication code a part short")
        << "PMC-S1000DBIKE-C0419-00001.XML" << none << p << none;
    QTest::newRow("illustration without its security")
        << "ICN-C0419-S1000D0360-001.CGM" << none << i << none;
    // An illustration without a suffix is rejected, like a module without one.
    QTest::newRow("illustration without a type")
        << "ICN-C0419-S1000D0360-001-01" << none << i << none;
    // DML is not among the prefixes taken.
    QTest::newRow("another kind of object")
        << "DML-S1000DBIKE-C0419-C-2023-00001_001-00.XML" << none << d << none;
    // The name does not begin with the prefix, and its end is not the suffix.
    QTest::newRow("hidden lock of a module") << ".~lock." + dm + ".XML#" << none << d << none;
}

void tst_ModuleName::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, taken);
    QFETCH(ModuleName::Kind, kind);
    QFETCH(QString, key);

    // Validity alone is compared for rejected rows.
    const ModuleName module = ModuleName::fromFileName(name);
    QCOMPARE(module.isValid(), !taken.isEmpty());
    if (!module.isValid())
        return;
    QCOMPARE(module.text(), taken);
    QCOMPARE(module.kind, kind);
    QCOMPARE(module.key(), key);
}

// A module's own identification and the name of its file give the same module: the one is found
// by the other.
void tst_ModuleName::identsAndNamesMeet()
{
    // Values are in mixed case, as an identification may hold them. Matching text() below shows
    // fromIdent raising them as fromFileName does.
    const QHash<QString, QString> code{{"modelIdentCode", "s1000dbike"},
                                       {"systemDiffCode", "AAA"},
                                       {"systemCode", "D00"},
                                       {"subSystemCode", "0"},
                                       {"subSubSystemCode", "0"},
                                       {"assyCode", "00"},
                                       {"disassyCode", "00"},
                                       {"disassyCodeVariant", "AA"},
                                       {"infoCode", "041"},
                                       {"infoCodeVariant", "A"},
                                       {"itemLocationCode", "A"}};
    const QHash<QString, QString> issue{{"issueNumber", "002"}, {"inWork", "01"}};
    const QHash<QString, QString> language{{"languageIsoCode", "ru"}, {"countryIsoCode", "RU"}};
    const QHash<QString, QString> extension{{"extensionProducer", "12345"},
                                            {"extensionCode", "abc"}};
    const QHash<QString, QString> none;
    // Turns a hash into a lookup by attribute name; a missing attribute gives an empty QString.
    // The returned closure refers to the hash, so it must not outlive the hashes declared above.
    const auto of = [](const QHash<QString, QString>& values) {
        return [&values](const char* name) {
            return values.value(QString::fromLatin1(name));
        };
    };
    // Full identification: code, issue 002-01, ru-RU and an extension from producer 12345 with
    // code abc.
    const ModuleName own = ModuleName::fromIdent(ModuleName::DataModule, of(code), of(issue),
                                                 of(language), of(extension));
    const ModuleName named = ModuleName::fromFileName(
        QStringLiteral("DME-12345-ABC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_002-01_RU-RU.xml"));
    QCOMPARE(own.text(), named.text());
    // The name parsed from the file satisfies the identification built from attributes, extension
    // included.
    QVERIFY(named.satisfies(own));

    // The same code with no issue, language or extension: a plain reference.
    const ModuleName plain =
        ModuleName::fromIdent(ModuleName::DataModule, of(code), of(none), of(none), of(none));
    // An extended module does not satisfy a plain reference, even with the same code.
    QVERIFY(!named.satisfies(plain));
    // A plain module of any issue, here 009-00, satisfies a reference that names no issue.
    QVERIFY(ModuleName::fromFileName(
                QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_009-00.XML"))
                .satisfies(plain));
}

// GUI-less test main; the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(tst_ModuleName)
#include "tst_ModuleName.moc"
