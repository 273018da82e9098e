/*
 * Tests ReferenceCheck against a fixture folder built once in initTestCase. Under docs/ are
 * modules found by name, by lower-case name or only by their identification, extended modules, a
 * directory and an unreadable file where modules should be, a malformed module, publications and
 * illustrations beside, below and above. Under refs/ is a folder given only on request.
 * references() writes doc.xml with the present module's code for each data row, checks it, and
 * compares the rule and message of each reference finding. The other tests cover where findings
 * are placed, ids the schema already reported, BREX references, run boundaries set by startRun,
 * and sharing one folder listing with another check through CombinedCheck and ModuleSighting and
 * across threads.
 */
#include "../ThreadsAtOnce.h"
#include "../brex/BrexFixtures.h"
#include "../results/UnprivilegedFileAccess.h"
#include "modules/CombinedCheck.h"
#include "modules/ModuleFolders.h"
#include "refs/DocumentReferences.h"
#include "refs/ReferenceCheck.h"
#include "refs/ReferenceRule.h"
#include "validation/DiagnosticRule.h"
#include "validation/ParserMessageCatalogue.h"

#include <QRegularExpression>
#include <QTest>

#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <sys/stat.h>

// Codes of the fixture folder's modules.
const QString present = QStringLiteral("ZV-A-00-00-00-00A-040A-D");
// Each constant below differs only in its information code. Its name tells how initTestCase stores
// the module of that code.
const QString lowerCaseName = QStringLiteral("ZV-A-00-00-00-00A-041A-D");
const QString namedInside = QStringLiteral("ZV-A-00-00-00-00A-042A-D");
const QString folderInPlace = QStringLiteral("ZV-A-00-00-00-00A-043A-D");
const QString unreadable = QStringLiteral("ZV-A-00-00-00-00A-044A-D");
const QString inReferenceFolder = QStringLiteral("ZV-A-00-00-00-00A-045A-D");
const QString notWellFormed = QStringLiteral("ZV-A-00-00-00-00A-046A-D");
// No file anywhere in the fixture carries this code.
const QString absent = QStringLiteral("ZV-A-00-00-00-00A-099A-D");
// Modules that exist only with an identExtension: one by its name, one named inside.
const QString extendedOnly = QStringLiteral("ZV-A-00-00-00-00A-047A-D");
const QString extendedInside = QStringLiteral("ZV-A-00-00-00-00A-048A-D");
// Prepended to a dmCode in module idents and in references, to make them extended.
const QString extension =
    QStringLiteral("<identExtension extensionProducer=\"ZVEXT\" extensionCode=\"X1\"/>");

class tst_ReferenceCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void references_data();
    void references();
    void findingIsAtTheReferringTag();
    void idsTheSchemaReportedAreNotRepeated();
    void brexReferenceIsLeftToTheRulesWhenTheyAreChecked();
    void filesDeliveredBetweenRunsAreFound();
    void foldersOfTheRunCount();
    void sharesTheReadingWithOtherChecks();
    void checksOfARunSeeOneListing();
    void threadsShareTheFolderIndexes();

private:
    // A document of the fixture folder whose content holds body, after the internal subset.
    QString document(const QString& name, const QString& body, const QString& subset = QString());
    FileValidationReport check(const QString& path, const QStringList& folders) const;

    BrexFixtures m_files;
    QString m_referenceFolder;
};

namespace {

// extra follows the code inside dmRefIdent, where the issue and language elements go.
QString dmRef(const QString& code, const QString& extra = QString())
{
    return QStringLiteral("<dmRef><dmRefIdent>%1%2</dmRefIdent></dmRef>")
        .arg(BrexFixtures::dmCode(code), extra);
}

QString pmRef(const QString& number, const QString& extra = QString())
{
    return QStringLiteral("<pmRef><pmRefIdent><pmCode modelIdentCode=\"ZV\" pmIssuer=\"AAAAA\" "
                          "pmNumber=\"%1\" pmVolume=\"00\"/>%2</pmRefIdent></pmRef>")
        .arg(number, extra);
}

QString issue(const char* number)
{
    return QStringLiteral("<issueInfo issueNumber=\"%1\" inWork=\"00\"/>")
        .arg(QLatin1String(number));
}

QString language(const char* code, const char* country)
{
    return QStringLiteral("<language languageIsoCode=\"%1\" countryIsoCode=\"%2\"/>")
        .arg(QLatin1String(code), QLatin1String(country));
}

// ident goes inside the Address/Ident pair. A "pm" root switches both to the pm names, and any
// other root uses dm. The doctype with its internal subset comes before the root only when a
// subset is given. The content starts on a new line, which findingIsAtTheReferringTag counts on.
QByteArray module(const QString& ident, const QString& body, const QString& subset = QString(),
                  const char* root = "dmodule")
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%4"
                          "<%1><identAndStatusSection><%2Address><%2Ident>%3</%2Ident>"
                          "</%2Address></identAndStatusSection>\n<content>%5</content></%1>\n")
        .arg(QLatin1String(root), QLatin1String(qstrcmp(root, "pm") == 0 ? "pm" : "dm"), ident,
             subset.isEmpty()
                 ? QString()
                 : QStringLiteral("<!DOCTYPE %1 [\n%2]>\n").arg(QLatin1String(root), subset),
             body)
        .toUtf8();
}

// Seven external graphics with NDATA and one internal text entity. The files are placed beside
// docs/, below it, in refs/, nowhere, at an http address, as a directory and one level above
// docs/.
const QString icnSubset =
    QStringLiteral("<!NOTATION cgm SYSTEM \"cgm\">\n"
                   "<!ENTITY ICN-BESIDE SYSTEM \"ICN-BESIDE.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-SUB SYSTEM \"graphics/ICN-SUB.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-ELSEWHERE SYSTEM \"ICN-ELSEWHERE.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-LOST SYSTEM \"ICN-LOST.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-WEB SYSTEM \"http://127.0.0.1:9/ICN-WEB.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-DIR SYSTEM \"ICN-DIR.CGM\" NDATA cgm>\n"
                   "<!ENTITY ICN-UP SYSTEM \"../ICN-UP.CGM\" NDATA cgm>\n"
                   "<!ENTITY text \"просто текст\">\n");

// The findings of one check in the report.
QVector<Finding> findingsOf(const FileValidationReport& report, const QString& check)
{
    QVector<Finding> findings;
    for (const Finding& finding : report.findings) {
        if (finding.getCheck() == check)
            findings.append(finding);
    }
    return findings;
}

// A check of another kind beside the references, as the business rules are one: for each
// document, whether the run's listing of its folder has a module of the code given, read on
// every document whatever it refers to.
class ModuleSighting : public LibxmlCheck
{
public:
    // The wanted name has the code only, so any issue or language of it satisfies the sighting.
    explicit ModuleSighting(const QString& code)
        : m_wanted(ModuleName::fromFileName(QStringLiteral("DMC-%1.XML").arg(code)))
    {
        // Calls the base class's parameterless startRun before any check.
        startRun();
    }

    static QString id() { return QStringLiteral("sighting"); }
    QStringList checks() const override { return {id()}; }
    using LibxmlCheck::startRun;
    void startRun(const QStringList& /*documents*/, std::shared_ptr<ModuleFolders> folders) override
    {
        m_folders = std::move(folders);
    }
    // The check is recorded as run before the lookup, so a document with the module present shows
    // the check ran with no findings.
    void checkRead(const LibxmlDocument& /*document*/, const QString& filename,
                   const QString& /*schemaName*/, FileValidationReport& report) const override
    {
        report.addCheck(id());
        // Looks in the folder of the document itself, so the listing is the one the reference
        // check also uses for that folder.
        const QString folder = QFileInfo(filename).absolutePath();
        if (m_folders->folder(folder).findModule(m_wanted).path.isEmpty())
            failed(QStringLiteral("модуль не найден"), report);
    }
    // Every failure becomes a single error finding under the sighting id, carrying why as its
    // message.
    void failed(const QString& why, FileValidationReport& report) const override
    {
        report.addFindings(id(), {Finding(id(), id(), Finding::Error, 0, 0, why)});
    }
    QVector<Finding> runFindings() const override { return {}; }

private:
    const ModuleName m_wanted;
    std::shared_ptr<ModuleFolders> m_folders;
};

} // namespace

// Files are written in an order only the layout depends on. Several rows rely on the exact names
// and contents here.
void tst_ReferenceCheck::initTestCase()
{
    using F = BrexFixtures;
    // The parser's messages, which the schema check's records are matched against, are its.
    xercesc::XMLPlatformUtils::Initialize();
    // Open to everyone, so that the checks run as an ordinary user reach the files in it.
    QVERIFY(QFile::setPermissions(m_files.path(QString()), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner | QFile::ReadOther |
                                                               QFile::ExeOther));
    // Issue 001 in Russian. A para with id and a step with xml:id serve the fragment rows.
    m_files.write(QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(present),
                  module(F::dmCode(present), "<para id=\"par-001\"/><step xml:id=\"stp-001\"/>"));
    // The para is never closed, so the file is not well-formed XML.
    m_files.write(QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(notWellFormed),
                  module(F::dmCode(notWellFormed), "<para id=\"par-001\">"));
    // Its identification has no issue, so only the name gives issue 002-01 in English.
    m_files.write(QStringLiteral("docs/DMC-%1_002-01_EN-US.XML").arg(present),
                  module(F::dmCode(present), "<para/>"));
    m_files.write(QStringLiteral("docs/dmc-%1_001-00_ru-ru.xml").arg(lowerCaseName.toLower()),
                  module(F::dmCode(lowerCaseName), "<para/>"));
    // Only the content gives the code, issue 003 and ru-RU.
    m_files.write(QStringLiteral("docs/renamed module.xml"),
                  module(F::dmCode(namedInside) + issue("003") + language("ru", "RU"), "<para/>"));
    // The pmCode inside is empty, so this publication can be found only by its conventional name.
    m_files.write(QStringLiteral("docs/PMC-ZV-AAAAA-00001-00_001-00_RU-RU.XML"),
                  module("<pmCode/>", "<pmEntry/>", QString(), "pm"));
    // Publication 00002, issue 004, named arbitrarily, so it can be found only by reading it.
    m_files.write(QStringLiteral("docs/publication.xml"),
                  module("<pmCode modelIdentCode=\"ZV\" pmIssuer=\"AAAAA\" pmNumber=\"00002\" "
                         "pmVolume=\"00\"/>" +
                             issue("004") + language("ru", "RU"),
                         "<pmEntry/>", QString(), "pm"));
    QVERIFY(QDir(m_files.path(QStringLiteral("docs")))
                .mkpath(QStringLiteral("DMC-%1_001-00_RU-RU.XML").arg(folderInPlace)));
    // Mode 0 takes every permission away. Since check() drops privileges, the file cannot be read
    // even when the tests run as root.
    const QString locked = m_files.write(
        QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(unreadable), module(QString(), ""));
    QCOMPARE(chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Found by its DME name; the ident inside is extended too.
    m_files.write(QStringLiteral("docs/DME-ZVEXT-X1-%1_001-00_RU-RU.XML").arg(extendedOnly),
                  module(extension + F::dmCode(extendedOnly), "<para/>"));
    m_files.write(QStringLiteral("docs/extended module.xml"),
                  module(extension + F::dmCode(extendedInside), "<para/>"));
    m_files.write(QStringLiteral("docs/ICN-BESIDE.CGM"), "cgm");
    m_files.write(QStringLiteral("ICN-UP.CGM"), "cgm");
    // The entity names graphics/ICN-SUB.CGM in capitals, but the file is stored in lower case, and
    // the row expects it found.
    m_files.write(QStringLiteral("docs/graphics/icn-sub.cgm"), "cgm");
    // A directory where the entity's file should be.
    QVERIFY(QDir(m_files.path(QStringLiteral("docs"))).mkpath(QStringLiteral("ICN-DIR.CGM")));
    m_files.write(QStringLiteral("refs/DMC-%1_001-00_RU-RU.XML").arg(inReferenceFolder),
                  module(F::dmCode(inReferenceFolder), "<para/>"));
    // Found only when refs/ is passed as a reference folder.
    m_files.write(QStringLiteral("refs/ICN-ELSEWHERE.CGM"), "cgm");
    m_referenceFolder = m_files.path(QStringLiteral("refs"));
}

QString tst_ReferenceCheck::document(const QString& name, const QString& body,
                                     const QString& subset)
{
    return m_files.write(QStringLiteral("docs/") + name,
                         module(BrexFixtures::dmCode(present), body, subset));
}

// A ReferenceCheck is built for each call, so each call is a run of its own with fresh folder
// listings.
FileValidationReport tst_ReferenceCheck::check(const QString& path,
                                               const QStringList& folders) const
{
    FileValidationReport report;
    // Permissions hold for the check as for the user who runs the program, root or not.
    const UnprivilegedFileAccess unprivileged;
    const ReferenceCheck references(folders);
    references.check(path, QStringLiteral("descript.xsd"), report);
    return report;
}

void tst_ReferenceCheck::references_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("withReferenceFolder");
    // "kind message" of each finding, in the document's order.
    QTest::addColumn<QStringList>("findings");

    // Prefixes of the expected data-module and publication findings, to which each row adds the
    // code and its issue and language.
    const QString dm = QStringLiteral("ref-dm Ссылка на модуль данных DMC-");
    const QString pm = QStringLiteral("ref-pm Ссылка на публикацию PMC-ZV-AAAAA-");
    QTest::newRow("module by its name") << dmRef(present) << false << QStringList();
    QTest::newRow("name in other letter case") << dmRef(lowerCaseName) << false << QStringList();
    // Replacing the inWork value turns issue 002-00 into 002-01, the issue of the English file of
    // the present module.
    QTest::newRow("issue the folder has")
        << dmRef(present, issue("002").replace("00\"/>", "01\"/>")) << false << QStringList();
    QTest::newRow("issue the folder lacks")
        << dmRef(present, issue("003")) << false
        << QStringList{dm + present + "_003-00: модуль не найден"};
    QTest::newRow("language the folder has")
        << dmRef(present, language("en", "US")) << false << QStringList();
    // Issue 001 exists only in Russian and en-US only as issue 002, so the pair matches no file.
    QTest::newRow("issue of one language, language of another")
        << dmRef(present, issue("001") + language("en", "US")) << false
        << QStringList{dm + present + "_001-00_EN-US: модуль не найден"};
    QTest::newRow("module by its own identification")
        << dmRef(namedInside, issue("003") + language("ru", "RU")) << false << QStringList();
    // Only issue 003 of the module named inside exists.
    QTest::newRow("other issue of a module named inside")
        << dmRef(namedInside, issue("001")) << false
        << QStringList{dm + namedInside + "_001-00: модуль не найден"};
    QTest::newRow("module absent")
        << dmRef(absent) << false << QStringList{dm + absent + ": модуль не найден"};
    // identExtension is part of what names a module, both ways.
    const auto extended = [](const QString& code) {
        return dmRef(code).replace(QStringLiteral("<dmRefIdent>"),
                                   QStringLiteral("<dmRefIdent>") + extension);
    };
    const QString dme = QStringLiteral("ref-dm Ссылка на модуль данных DME-ZVEXT-X1-");
    QTest::newRow("extended module by its name")
        << extended(extendedOnly) << false << QStringList();
    QTest::newRow("extended module by its own identification")
        << extended(extendedInside) << false << QStringList();
    // Both extended modules are there, but a plain reference must not match them. The two findings
    // follow the document's order.
    QTest::newRow("plain reference, only the extended module there")
        << dmRef(extendedOnly) + dmRef(extendedInside) << false
        << QStringList{dm + extendedOnly + ": модуль не найден",
                       dm + extendedInside + ": модуль не найден"};
    QTest::newRow("extended reference, only the plain module there")
        << extended(present) << false << QStringList{dme + present + ": модуль не найден"};
    // The message names the directory with native separators, in place of a plain "not found".
    QTest::newRow("a folder in the module's place")
        << dmRef(folderInPlace) << false
        << QStringList{dm + folderInPlace + ": модуль не найден (" +
                       QDir::toNativeSeparators(m_files.path(
                           QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(folderInPlace))) +
                       " — папка, а не файл)"};
    QTest::newRow("a module that cannot be read")
        << dmRef(unreadable) << false
        << QStringList{
               dm + unreadable + ": модуль не найден (файл " +
               m_files.path(QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(unreadable)) +
               " не удаётся прочитать)"};
    QTest::newRow("module in the reference folder")
        << dmRef(inReferenceFolder) << true << QStringList();
    QTest::newRow("module of the reference folder, that folder not given")
        << dmRef(inReferenceFolder) << false
        << QStringList{dm + inReferenceFolder + ": модуль не найден"};
    // Only the file name identifies publication 00001, since its pmCode inside is empty.
    QTest::newRow("publication by its name")
        << pmRef("00001", issue("001")) << false << QStringList();
    QTest::newRow("publication by its own identification")
        << pmRef("00002", issue("004")) << false << QStringList();
    // The volume 00 is appended to the number in the message, as 00003-00.
    QTest::newRow("publication absent")
        << pmRef("00003") << false << QStringList{pm + "00003-00: публикация не найдена"};
    // The regular expression anchors on the reference's opening tag. The back-reference keeps dm
    // or pm when adding referredFragment.
    const auto fragment = [](QString reference, const char* id) {
        return reference.replace(QRegularExpression("^<(dm|pm)Ref>"),
                                 QStringLiteral("<\\1Ref referredFragment=\"%1\">").arg(id));
    };
    // Spaces around " stp-001 " are not part of the id, and xml:id counts as an id like id.
    QTest::newRow("fragments the module has, by id and by xml:id")
        << fragment(dmRef(present, issue("001")), "par-001") +
               fragment(dmRef(present, issue("001")), " stp-001 ")
        << false << QStringList();
    QTest::newRow("fragment the module lacks")
        << fragment(dmRef(present, issue("001")), "par-999") << false
        << QStringList{dm + present + "_001-00: в модуле нет элемента с id «par-999»"};
    QTest::newRow("fragment the publication lacks")
        << fragment(pmRef("00001"), "pme-1") << false
        << QStringList{pm + "00001-00: в публикации нет элемента с id «pme-1»"};
    // When the module itself is missing, only that is reported, not the fragment.
    QTest::newRow("fragment of a module not there: the module is what is missing")
        << fragment(dmRef(absent), "par-001") << false
        << QStringList{dm + absent + ": модуль не найден"};
    // A fragment in a module that cannot be parsed produces no reference finding.
    QTest::newRow("fragment of a module that is no well-formed XML: its own check tells")
        << fragment(dmRef(notWellFormed), "par-999") << false << QStringList();
    // A dmCode lacking most attributes is not reported by the reference check.
    QTest::newRow("incomplete code: the schema's to tell")
        << "<dmRef><dmRefIdent><dmCode modelIdentCode=\"ZV\"/></dmRefIdent></dmRef>" << false
        << QStringList();

    const QString icn = QStringLiteral("ref-icn Ссылка на иллюстрацию ");
    const QString unused = QStringLiteral(
        "ref-icn Сущность %1 (файл %2) объявлена, но ни один элемент на неё не ссылается");
    // Every entity but the ones a row uses is unused: those warnings come first, at their lines.
    const auto others = [&unused](const QStringList& used) {
        // all and files are parallel lists in icnSubset's declaration order, so the warnings come
        // out in the order they are declared.
        const QStringList all{"ICN-BESIDE", "ICN-SUB", "ICN-ELSEWHERE", "ICN-LOST",
                              "ICN-WEB",    "ICN-DIR", "ICN-UP"};
        const QStringList files{
            "ICN-BESIDE.CGM", "graphics/ICN-SUB.CGM",           "ICN-ELSEWHERE.CGM",
            "ICN-LOST.CGM",   "http://127.0.0.1:9/ICN-WEB.CGM", "ICN-DIR.CGM",
            "../ICN-UP.CGM"};
        QStringList warnings;
        for (int i = 0; i < all.size(); ++i) {
            if (!used.contains(all.at(i)))
                warnings << unused.arg(all.at(i), files.at(i));
        }
        return warnings;
    };
    // Wraps each entity in its own figure element.
    const auto graphics = [](const QStringList& entities) {
        QString body;
        for (const QString& entity : entities)
            body +=
                QStringLiteral("<figure><graphic infoEntityIdent=\"%1\"/></figure>").arg(entity);
        return body;
    };
    // Every entity is used, so there are no unused warnings. ICN-BESIDE, ICN-SUB, ICN-UP and, with
    // refs/ given, ICN-ELSEWHERE are found.
    QTest::newRow("illustrations beside, below, above, in the reference folder")
        << graphics({"ICN-BESIDE", "ICN-SUB", "ICN-ELSEWHERE", "ICN-LOST", "ICN-WEB", "ICN-DIR",
                     "ICN-UP"})
        << true
        << QStringList{icn + "ICN-LOST: файл ICN-LOST.CGM не найден",
                       icn + "ICN-WEB: файл назван адресом http://127.0.0.1:9/ICN-WEB.CGM, его "
                             "наличие не проверено",
                       icn + "ICN-DIR: файл ICN-DIR.CGM не найден (" +
                           m_files.path(QStringLiteral("docs/ICN-DIR.CGM")) +
                           " — папка, а не файл)"};
    QTest::newRow("illustration of the reference folder, that folder not given")
        << graphics({"ICN-ELSEWHERE"}) << false
        << others({"ICN-ELSEWHERE"}) + QStringList{icn + "ICN-ELSEWHERE: файл ICN-ELSEWHERE.CGM "
                                                         "не найден"};
    // ICN-NONE is declared nowhere, and text is an internal entity whose value is text, not a
    // file. With both, all seven graphics stay unused.
    QTest::newRow("entity not declared, entity that names no file")
        << "<multimediaObject infoEntityIdent=\"ICN-NONE\"/><symbol infoEntityIdent=\"text\"/>"
        << true
        << others({}) + QStringList{"ref-icn Ссылка на мультимедийный объект ICN-NONE: сущность "
                                    "ICN-NONE не объявлена в документе",
                                    icn + "text: сущность text не называет файл"};

    const QString internal = QStringLiteral("ref-internal Ссылка %1 на «%2»: в документе нет "
                                            "элемента с таким id");
    // Ids from both id and xml:id satisfy references, and warningRefs is split on whitespace,
    // including the trailing newline.
    QTest::newRow("ids of the document")
        << "<para id=\"p1\" applicRefId=\"a1\"><internalRef internalRefId=\"p1\"/></para>"
           "<applic id=\"a1\"/><warning xml:id=\"w1\"/><para warningRefs=\" w1\n\"/>"
        << false << QStringList();
    // Each missing token in warningRefs is a finding of its own, while an empty cautionRefs yields
    // none.
    QTest::newRow("ids the document lacks")
        << "<para id=\"p1\"><internalRef internalRefId=\"p9\"/></para>"
           "<para warningRefs=\"p1 w8 w9\" cautionRefs=\"\"/>"
        << false
        << QStringList{internal.arg("internalRefId", "p9"), internal.arg("warningRefs", "w8"),
                       internal.arg("warningRefs", "w9")};
}

void tst_ReferenceCheck::references()
{
    QFETCH(QString, body);
    QFETCH(bool, withReferenceFolder);
    QFETCH(QStringList, findings);

    // The ICN subset is added only for rows that use infoEntityIdent, so other rows get no
    // unused-entity warnings.
    const QString path = document(QStringLiteral("doc.xml"), body,
                                  body.contains("infoEntityIdent") ? icnSubset : "");
    const FileValidationReport report =
        check(path, withReferenceFolder ? QStringList{m_referenceFolder} : QStringList());
    QStringList found;
    int errors = 0;
    for (const Finding& finding : findingsOf(report, ReferenceRule::check())) {
        found << finding.getRule() + QLatin1Char(' ') + finding.getMsg();
        errors += finding.getLevel() == Finding::Error ? 1 : 0;
        // Unused-entity warnings and the address warning are the only findings expected below
        // error level.
        const bool warning = finding.getMsg().startsWith(QStringLiteral("Сущность")) ||
                             finding.getMsg().contains(QStringLiteral("назван адресом"));
        QCOMPARE(finding.getLevel(), warning ? Finding::Warning : Finding::Error);
    }
    QCOMPARE(found, findings);
    QVERIFY(report.ran(ReferenceRule::check()));
    QCOMPARE(report.errorCount(ReferenceRule::check()), errors);
    // Only the reference check records itself in the report.
    QCOMPARE(report.checks.size(), 1);
}

// Line and column are those the schema check would give the referring element: just after its
// start tag, counted in characters, whatever comes before it on the line.
void tst_ReferenceCheck::findingIsAtTheReferringTag()
{
    const QString body = QStringLiteral(
        "\n<para id=\"п1\">Ссылки: <internalRef internalRefId=\"п1\"/> и <internalRef\n"
        "  internalRefId=\"п2\"/><internalRef internalRefId='x>y'>т</internalRef></para>\n"
        "<graphic infoEntityIdent=\"ICN-Z\"/>");
    const FileValidationReport report = check(document(QStringLiteral("place.xml"), body), {});
    QCOMPARE(findingsOf(report, ReferenceRule::check()).size(), 3);
    const Finding multiLine = findingsOf(report, ReferenceRule::check()).at(0);
    QCOMPARE(multiLine.getLine(), uint64_t(5));
    // The start tag began a line earlier: its column cannot be told from its line.
    QCOMPARE(multiLine.getCol(), uint64_t(0));
    const Finding second = findingsOf(report, ReferenceRule::check()).at(1);
    QCOMPARE(second.getLine(), uint64_t(5));
    // The '>' inside 'x>y' does not end the tag. The column is the length of everything up to and
    // including the real closing '>', plus one.
    QCOMPARE(second.getCol(), uint64_t(QStringLiteral("  internalRefId=\"п2\"/><internalRef "
                                                      "internalRefId='x>y'>")
                                           .size() +
                                       1));
    QCOMPARE(findingsOf(report, ReferenceRule::check()).at(2).getLine(), uint64_t(6));
    // ICN-Z is not declared, as no subset is given, and the finding sits just after the graphic's
    // tag.
    QCOMPARE(findingsOf(report, ReferenceRule::check()).at(2).getCol(),
             uint64_t(QStringLiteral("<graphic infoEntityIdent=\"ICN-Z\"/>").size() + 1));
}

void tst_ReferenceCheck::idsTheSchemaReportedAreNotRepeated()
{
    const QString path =
        document(QStringLiteral("idref.xml"), "<internalRef internalRefId=\"gone\"/>"
                                              "<internalRef internalRefId=\"lost\"/>");
    FileValidationReport report;
    // The same wording the parser uses for an undeclared id, filled in with "gone", as the schema
    // check would report it.
    const QString told =
        ParserMessageCatalogue::instance()
            .templateText(ParserMessageCatalogue::Validity, xercesc::XMLValid::IDNotDeclared)
            .replace(QStringLiteral("{0}"), QStringLiteral("gone"));
    // Guards that the template had a {0} to replace, or the schema finding would name no id.
    QVERIFY(told.contains(QStringLiteral("gone")));
    Finding schemaFinding(path, QStringLiteral("Ссылка на id"), Finding::Error, told);
    schemaFinding.setRule(QString::fromLatin1(DiagnosticRule::xsd));
    report.addFindings(QStringLiteral("schema"), {schemaFinding});
    // Only "lost" is reported. "gone" is left because the schema finding before it already names
    // that id.
    ReferenceCheck({}).check(path, QString(), report);
    QCOMPARE(findingsOf(report, ReferenceRule::check()).size(), 1);
    QVERIFY(findingsOf(report, ReferenceRule::check())
                .first()
                .getMsg()
                .contains(QStringLiteral("«lost»")));
}

void tst_ReferenceCheck::brexReferenceIsLeftToTheRulesWhenTheyAreChecked()
{
    // Judging by the expected message, the governed document's BREX reference names the absent
    // code, and its body refers to the present module.
    const QString path = m_files.write(QStringLiteral("docs/governed.xml"),
                                       BrexFixtures::document(absent, dmRef(present)));
    for (const bool rulesChecked : {false, true}) {
        FileValidationReport report;
        // The second constructor argument says the business rules are checked as well; then the
        // BREX reference is not looked up here.
        ReferenceCheck({}, rulesChecked).check(path, QString(), report);
        QStringList messages;
        for (const Finding& finding : findingsOf(report, ReferenceRule::check()))
            messages << finding.getMsg();
        QCOMPARE(messages, rulesChecked
                               ? QStringList()
                               : QStringList{QStringLiteral("Ссылка на модуль данных DMC-") +
                                             absent + QStringLiteral(": модуль не найден")});
    }
}

// Each run lists the folders afresh: a module delivered after a run is found by the next.
void tst_ReferenceCheck::filesDeliveredBetweenRunsAreFound()
{
    const QString later = QStringLiteral("ZV-A-00-00-00-00A-050A-D");
    const QString path = document(QStringLiteral("later.xml"), dmRef(later));
    ReferenceCheck references({});
    FileValidationReport before;
    references.check(path, QString(), before);
    QCOMPARE(before.errorCount(ReferenceRule::check()), 1);

    m_files.write(QStringLiteral("docs/DMC-%1_001-00_RU-RU.XML").arg(later),
                  module(BrexFixtures::dmCode(later), "<para/>"));
    FileValidationReport sameRun;
    references.check(path, QString(), sameRun);
    // The run's listing of docs/ was made before the file was written, so the same run still
    // misses it.
    QCOMPARE(sameRun.errorCount(ReferenceRule::check()), 1);
    // startRun() begins a new run, and the next check lists the folder again.
    references.startRun();
    FileValidationReport nextRun;
    references.check(path, QString(), nextRun);
    QCOMPARE(nextRun.errorCount(ReferenceRule::check()), 0);
}

// A module of another folder of the same run is in the set: a delivery may keep its data
// modules and its publications apart.
void tst_ReferenceCheck::foldersOfTheRunCount()
{
    // A module in docs/publications, where the present module is absent.
    const QString path = m_files.write(QStringLiteral("docs/publications/pm.xml"),
                                       module(QString(), dmRef(present)));
    const QString other = m_files.path(QStringLiteral("docs/renamed module.xml"));
    ReferenceCheck references({});
    // With only pm.xml in the run, docs/ is not searched, giving one error. Adding a document of
    // docs/ brings that folder into the run, and the reference is found.
    for (const QStringList& run : {QStringList{path}, QStringList{path, other}}) {
        references.startRun(run);
        FileValidationReport report;
        references.check(path, QString(), report);
        QCOMPARE(report.errorCount(ReferenceRule::check()), run.size() == 1 ? 1 : 0);
    }
}

// Beside another check, one reading serves both; a document neither can read is told to each.
void tst_ReferenceCheck::sharesTheReadingWithOtherChecks()
{
    // Both checks are given through CombinedCheck, so they read each document once.
    auto sighting = std::make_shared<ModuleSighting>(present);
    auto references = std::make_shared<ReferenceCheck>(QStringList());
    // The document sits in docs/, so the sighting finds the present module there, while the
    // reference to the absent one fails once.
    const CombinedCheck both(QVector<std::shared_ptr<LibxmlCheck>>{sighting, references});
    const QString path =
        m_files.write(QStringLiteral("docs/both.xml"),
                      BrexFixtures::document(present, dmRef(absent), "descript.xsd"));
    FileValidationReport report;
    both.check(path, QStringLiteral("descript.xsd"), report);
    QVERIFY(report.ran(ModuleSighting::id()));
    QVERIFY(report.ran(ReferenceRule::check()));
    QCOMPARE(findingsOf(report, ModuleSighting::id()).size(), 0);
    QCOMPARE(findingsOf(report, ReferenceRule::check()).size(), 1);

    // An unclosed root makes the document unreadable to both checks, and each reports exactly one
    // error of its own.
    const QString broken = m_files.write(QStringLiteral("docs/broken.xml"), "<dmodule>");
    FileValidationReport unread;
    both.check(broken, QString(), unread);
    QCOMPARE(findingsOf(unread, ModuleSighting::id()).size(), 1);
    QCOMPARE(findingsOf(unread, ReferenceRule::check()).size(), 1);
    QCOMPARE(findingsOf(unread, ReferenceRule::check()).first().getRule(),
             QString::fromLatin1(ReferenceRule::refError));
    QVERIFY(findingsOf(unread, ReferenceRule::check())
                .first()
                .getMsg()
                .startsWith(QStringLiteral(
                    "Ссылки документа не проверены: документ не удалось прочитать: ")));
    QCOMPARE(unread.errorCount(ReferenceRule::check()), 1);
    QCOMPARE(unread.errorCount(ModuleSighting::id()), 1);
}

// The checks of one run look in one listing of each folder: a module delivered after one of
// them listed the folder is seen by neither until the next run, which sees it in both.
void tst_ReferenceCheck::checksOfARunSeeOneListing()
{
    const QString later = QStringLiteral("ZV-A-00-00-00-00A-051A-D");
    // A folder of its own, so files written here do not affect the shared fixture.
    BrexFixtures files;
    const QString quiet =
        files.write(QStringLiteral("quiet.xml"), module(BrexFixtures::dmCode(present), ""));
    const QString referring = files.write(QStringLiteral("referring.xml"),
                                          module(BrexFixtures::dmCode(present), dmRef(later)));
    auto sighting = std::make_shared<ModuleSighting>(later);
    auto references = std::make_shared<ReferenceCheck>(QStringList());
    CombinedCheck both(QVector<std::shared_ptr<LibxmlCheck>>{sighting, references});
    const auto missing = [&both](const QString& path) {
        FileValidationReport report;
        both.check(path, QString(), report);
        return QPair<int, int>(report.errorCount(ModuleSighting::id()),
                               report.errorCount(ReferenceRule::check()));
    };

    // Both checks get the same run with both documents before anything is checked.
    both.startRun({quiet, referring});
    // The document refers to nothing: only the other check looks in the folder.
    QCOMPARE(missing(quiet), qMakePair(1, 0));
    files.write(QStringLiteral("DMC-%1_001-00_RU-RU.XML").arg(later),
                module(BrexFixtures::dmCode(later), "<para/>"));
    // Now both checks miss the module, so the reference check used the listing the sighting made.
    QCOMPARE(missing(referring), qMakePair(1, 1));

    // A new run lists the folder afresh, so both checks find the module.
    both.startRun({quiet, referring});
    QCOMPARE(missing(referring), qMakePair(0, 0));
}

// Checking threads share one run's folder indexes, the modules' ids and the reading of files
// named otherwise: each finds what one thread alone finds.
void tst_ReferenceCheck::threadsShareTheFolderIndexes()
{
    QStringList documents;
    const QStringList codes{present, namedInside, absent, inReferenceFolder, lowerCaseName};
    const QStringList fragments{QStringLiteral("par-001"), QStringLiteral("par-999")};
    // Sixteen documents, each referring to two of the five codes in a different pairing.
    // Publication 00002 is found and 00009 is not, the fragment alternates between par-001 and
    // par-999, and every third document uses ICN-LOST.
    for (int i = 0; i < 16; ++i) {
        const QString withFragment =
            QStringLiteral("<dmRef referredFragment=\"%1\"><dmRefIdent>%2</dmRefIdent></dmRef>")
                .arg(fragments.at(i % 2), BrexFixtures::dmCode(present));
        const QString graphic =
            QStringLiteral("<figure><graphic infoEntityIdent=\"%1\"/></figure>")
                .arg(i % 3 ? QStringLiteral("ICN-ELSEWHERE") : QStringLiteral("ICN-LOST"));
        documents << document(QStringLiteral("thread-doc%1.xml").arg(i),
                              dmRef(codes.at(i % codes.size())) + dmRef(codes.at((i + 2) % 5)) +
                                  pmRef(i % 2 ? QStringLiteral("00002") : QStringLiteral("00009")) +
                                  withFragment + graphic,
                              icnSubset);
    }
    const auto checkAll = [&documents](const ReferenceCheck& references) {
        QVector<QStringList> found;
        for (const QString& path : qAsConst(documents)) {
            FileValidationReport report;
            references.check(path, QString(), report);
            QStringList messages;
            for (const Finding& finding : qAsConst(report.findings))
                messages << finding.getMsg();
            found << messages;
        }
        return found;
    };
    // The one-thread baseline, with refs/ as the reference folder.
    const QVector<QStringList> alone = checkAll(ReferenceCheck({m_referenceFolder}));
    QString all;
    for (const QStringList& messages : alone)
        all += messages.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Makes sure the baseline holds each kind of failure, so the threaded rounds are compared
    // against non-trivial results.
    for (const char* expected :
         {"модуль не найден", "публикация не найдена", "«par-999»", "ICN-LOST.CGM не найден"})
        QVERIFY2(all.contains(QString::fromUtf8(expected)), qPrintable(all));

    // Each round is a run of its own, so that the threads meet in every folder's index when
    // it is first built, not only once it is there.
    constexpr int threads = 8;
    constexpr int rounds = 25;
    for (int round = 0; round < rounds; ++round) {
        // A new ReferenceCheck each round starts with no folder index, so the threads race to
        // build it.
        const ReferenceCheck shared({m_referenceFolder});
        QVector<QVector<QStringList>> seen(threads);
        // Each thread fills only its own slot of seen and checks every document in the same order
        // as the baseline.
        runAtOnce(threads, [&](int thread) { seen[thread] = checkAll(shared); });
        for (const QVector<QStringList>& found : qAsConst(seen))
            QCOMPARE(found, alone);
    }
}

// GUI-less test main; the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(tst_ReferenceCheck)
#include "tst_ReferenceCheck.moc"
