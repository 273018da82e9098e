/*
 * Exercises BrexCheck, the business-rules check, on BREX files and documents that BrexFixtures
 * writes into a scratch folder for each case, then compares the findings, applied sources, levels
 * and counts with what each row expects. Most tests go through check(), which builds a new
 * BrexCheck per call so that each call is a run of its own, and which copies out the findings
 * about the run. Tests about state shared across documents or runs build one BrexCheck themselves
 * and call check and startRun on it directly. Data slots feed QtTest rows to their test slots.
 * Expected places are written as snippets, which lineOf turns into lines of the exact bytes
 * written.
 */
#include "../ThreadsAtOnce.h"
#include "BrexFixtures.h"
#include "brex/BrexCheck.h"
#include "brex/BusinessRule.h"
#include "brex/SnsRules.h"
#include "validation/DiagnosticRule.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Three data module codes that differ only in their sixth dash-separated part (00A, 00B, 00C).
// fileA and fileB are conventional BREX file names for the first two codes, at issue 001-00.
const QString codeA = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
const QString codeB = QStringLiteral("ZV-A-00-00-00-00B-022A-D");
const QString codeC = QStringLiteral("ZV-A-00-00-00-00C-022A-D");
const QString fileA = QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML");
const QString fileB = QStringLiteral("DMC-ZV-A-00-00-00-00B-022A-D_001-00_RU-RU.XML");

// Any level other than Warning reads as "error", so the expected strings only ever need these two
// words.
QString levelName(Finding::Level level)
{
    return level == Finding::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

// The 1-based line of the first line of text holding snippet; "ROOT" is the root element's.
int lineOf(const QByteArray& text, const QString& snippet)
{
    // "ROOT" searches for the opening of the dmodule element, so it lands on the root's line only
    // while the document's root is dmodule.
    const QByteArray needle =
        snippet == QLatin1String("ROOT") ? QByteArray("<dmodule") : snippet.toUtf8();
    // Only the first occurrence counts, so a snippet must be specific enough to hit the wanted
    // line. A snippet absent from the text ends the whole test run through qFatal instead of
    // failing one row.
    const int at = text.indexOf(needle);
    if (at < 0)
        qFatal("snippet %s not in the document", qPrintable(snippet));
    return text.left(at).count('\n') + 1;
}

} // namespace

// The business-rules check of one document at a time, with BREX files and documents written
// for each case: what each rule form finds, which BREX files govern a document, and what an
// unusable BREX, rule or document leaves in the result.
class tst_BrexCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each slot ending in _data fills the rows that the slot of the same name reads with QFETCH,
    // and QtTest runs that slot once per row.
    void rules_data();
    void rules();
    void findingTellsRuleAndPlace();
    void chains_data();
    void chains();
    void unusableRulesAreFindingsOfTheRun();
    void hostileInput_data();
    void hostileInput();
    void documentWithoutReference();
    void threadsShareTheRuleSets();
    void namedIssue_data();
    void namedIssue();
    void sns_data();
    void sns();
    void missingBrex();
    void brexDeliveredBetweenRunsIsFound();
    void otherObjectsNameTheirBrex_data();
    void otherObjectsNameTheirBrex();

private:
    // The report of the document, and in runFindings what the check found about the run.
    FileValidationReport check(const QString& document, const QStringList& rulesFolders = {},
                               const QString& schema = QStringLiteral("descript.xsd"),
                               QVector<Finding>* runFindings = nullptr) const
    {
        // A BrexCheck made per call is a run of its own, so nothing read or warned about carries
        // over between calls.
        BrexCheck rules(rulesFolders);
        // The report starts with no findings, and check adds to it both its findings and its
        // record of the run.
        FileValidationReport report(document, QVector<Finding>(), false);
        rules.check(document, schema, report);
        // Run findings live on the BrexCheck, not in the report, so they must be copied before
        // rules goes out of scope.
        if (runFindings)
            *runFindings = rules.runFindings();
        return report;
    }
    static QStringList sources(const FileValidationReport& report)
    {
        // A null run means no run of this check was recorded in the report, which reads here as no
        // sources at all.
        const FileValidationReport::CheckRun* run = report.checkRun(BrexCheck::kind().id);
        return run ? run->sources : QStringList();
    }
};

void tst_BrexCheck::rules_data()
{
    QTest::addColumn<QString>("contexts");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("schema");
    // "snippet|rule|level": the finding's line is that of the snippet in the document.
    QTest::addColumn<QStringList>("expected");
    using F = BrexFixtures;
    const QString descript = QStringLiteral("descript.xsd");
    const QString paras = QStringLiteral("<para>один</para>\n<para id=\"p2\">два</para>");

    // Flag 0 forbids what the path selects, so each selected node is an error at its own line.
    QTest::newRow("flag 0, selected twice")
        << F::context(F::rule("R1", "//para", 0)) << paras << descript
        << QStringList{"<para>один|R1|error", "<para id=\"p2\"|R1|error"};
    QTest::newRow("flag 0, nothing selected")
        << F::context(F::rule("R1", "//warning", 0)) << paras << descript << QStringList{};
    // An attribute has no line of its own, so its finding takes the line of the element that holds
    // it.
    QTest::newRow("flag 0, attribute at its element's line")
        << F::context(F::rule("R1", "//para/@id", 0)) << paras << descript
        << QStringList{"<para id=\"p2\"|R1|error"};
    // Flag 1 requires the path to select something. When nothing is selected, the single error
    // sits at the root element's line.
    QTest::newRow("flag 1, missing at the root")
        << F::context(F::rule("R1", "//warning", 1)) << paras << descript
        << QStringList{"ROOT|R1|error"};
    QTest::newRow("flag 1, present")
        << F::context(F::rule("R1", "//para", 1)) << paras << descript << QStringList{};
    // Flag 2 neither forbids nor requires anything; the rows below use it where only the allowed
    // values matter.
    QTest::newRow("flag 2, no existence check")
        << F::context(F::rule("R1", "//warning", 2)) << paras << descript << QStringList{};
    // A path that yields a boolean is judged by its value: true breaks a flag 0 rule and false
    // breaks a flag 1 rule, each reported once at the root.
    QTest::newRow("boolean true, flag 0") << F::context(F::rule("R1", "count(//para) > 1", 0))
                                          << paras << descript << QStringList{"ROOT|R1|error"};
    QTest::newRow("boolean false, flag 0")
        << F::context(F::rule("R1", "count(//para) > 5", 0)) << paras << descript << QStringList{};
    QTest::newRow("boolean false, flag 1") << F::context(F::rule("R1", "count(//para) = 5", 1))
                                           << paras << descript << QStringList{"ROOT|R1|error"};
    QTest::newRow("single values: one not allowed")
        << F::context(F::rule("R1", "//para/@id", 2, "Допустимые id",
                              F::value("single", "p1") + F::value("single", "p3")))
        << paras << descript << QStringList{"<para id=\"p2\"|R1|error"};
    QTest::newRow("single values: element text allowed")
        << F::context(F::rule("R1", "//para", 2, "Тексты",
                              F::value("single", "один") + F::value("single", "два")))
        << paras << descript << QStringList{};
    // Values are compared as numbers when both sides are numeric. 5 lies in 1~9, 20 is listed, and
    // 100.0 equals 100, the upper bound of 30~100. That leaves 10 and the non-numeric x refused.
    QTest::newRow("range of numbers, not of text")
        << F::context(F::rule("R1", "//step/@n", 2, "Номера", F::value("range", "1~9|20|30~100")))
        << "<step n=\"5\"/>\n<step n=\"10\"/>\n<step n=\"20\"/>\n<step n=\"100.0\"/>\n"
           "<step n=\"x\"/>"
        << descript << QStringList{"<step n=\"10\"|R1|error", "<step n=\"x\"|R1|error"};
    // With letters as bounds the comparison is of text: b lies within a~c, x is listed, and d is
    // neither.
    QTest::newRow("range of text")
        << F::context(F::rule("R1", "//step/@n", 2, "Буквы", F::value("range", "a~c|x")))
        << "<step n=\"b\"/>\n<step n=\"d\"/>\n<step n=\"x\"/>" << descript
        << QStringList{"<step n=\"d\"|R1|error"};
    // The pattern must cover the whole value. ABC123 has one digit too many and xABC12 one letter
    // too many, though each contains a match.
    QTest::newRow("pattern matches the whole value")
        << F::context(
               F::rule("R1", "//step/@n", 2, "Образец", F::value("pattern", "[A-Z]{3}\\d{2}")))
        << "<step n=\"ABC12\"/>\n<step n=\"ABC123\"/>\n<step n=\"xABC12\"/>" << descript
        << QStringList{"<step n=\"ABC123\"|R1|error", "<step n=\"xABC12\"|R1|error"};
    // Allowed values apply whatever the flag. With flag 1 the presence test passes, yet n="2" is
    // outside the single allowed value 1.
    QTest::newRow("values with flag 1 still checked")
        << F::context(F::rule("R1", "//step/@n", 1, "Обязательно", F::value("single", "1")))
        << "<step n=\"1\"/>\n<step n=\"2\"/>" << descript << QStringList{"<step n=\"2\"|R1|error"};
    // xlink and xsi are bound although the BREX declares neither. R2 selects the root, which names
    // descript.xsd as its schema location, so R2 gives no finding.
    QTest::newRow("prefixes xlink and xsi bound")
        << F::context(F::rule("R1", "//*[@xlink:href]", 0) +
                      F::rule("R2", "/*[@xsi:noNamespaceSchemaLocation = 'descript.xsd']", 1))
        << "<link xlink:href=\"http://127.0.0.1/\"/>" << descript << QStringList{"<link|R1|error"};
    // S1000D's schemas name Dublin Core with "www." in its address.
    const QString dublinCore =
        QStringLiteral("<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                       "xmlns:dc=\"http://%1purl.org/dc/elements/1.1/\">\n<dc:title>Т</dc:title>"
                       "</rdf:Description>");
    QTest::newRow("prefixes rdf and dc bound as S1000D's schemas bind them")
        << F::context(F::rule("R1", "//rdf:Description/dc:title", 0)) << dublinCore.arg("www.")
        << descript << QStringList{"<dc:title|R1|error"};
    // With nothing in place of %1 the document's dc is another namespace, and the same kind of
    // rule selects nothing.
    QTest::newRow("dc of another address is another namespace")
        << F::context(F::rule("R1", "//dc:title", 0)) << dublinCore.arg(QString()) << descript
        << QStringList{};
    // A rule with the namespace declarations given on it (or on one of its ancestors).
    const auto declaring = [](const QString& declarations, const QString& path) {
        // %1 puts the declarations on the structureObjectRule itself and %2 gives the path. The
        // flag is 0, so any selected node is an error.
        return QStringLiteral(
                   "<structureObjectRule %1><brDecisionRef brDecisionIdentNumber=\"R1\"/>"
                   "<objectPath allowedObjectFlag=\"0\">%2</objectPath>"
                   "<objectUse>Нет</objectUse></structureObjectRule>")
            .arg(declarations, path);
    };
    // xl is bound only by the declaration on the rule. The document writes xlink for the same
    // namespace, and the rule still matches, since only the namespace counts, not the prefix.
    QTest::newRow("prefix the BREX declares")
        << F::context(declaring("xmlns:xl=\"http://www.w3.org/1999/xlink\"", "//@xl:href"))
        << "<link xlink:href=\"http://127.0.0.1/\"/>" << descript << QStringList{"<link|R1|error"};
    QTest::newRow("the BREX's own binding of dc before S1000D's")
        << F::context(declaring("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"", "//dc:title"))
        << dublinCore.arg(QString()) << descript << QStringList{"<dc:title|R1|error"};
    // An unbound prefix sets aside only R1, which becomes a run finding with no line (0). R2 of
    // the same context is still applied.
    QTest::newRow("prefix declared nowhere: the rule is not applied, the BREX is at fault")
        << F::context(declaring(QString(), "//foo:title") + F::rule("R2", "//link", 0)) << "<link/>"
        << descript << QStringList{"<link|R2|error", "0|R1|error"};
    // Two steps with the same n give a distinct count of 1 against a count of 2. The boolean is
    // therefore true, and flag 0 reports it at the root.
    QTest::newRow("EXSLT sets function")
        << F::context(F::rule("R1", "count(set:distinct(//step/@n)) != count(//step/@n)", 0))
        << "<step n=\"1\"/>\n<step n=\"1\"/>" << descript << QStringList{"ROOT|R1|error"};
    // A context whose schema address ends in descript.xsd applies to this document, so the flag 1
    // rule fails on a body with no para. A context ending in another schema is left out.
    QTest::newRow("rulesContext of this schema")
        << F::context(F::rule("R1", "//para", 1), "http://127.0.0.1/schemas/descript.xsd") << "<x/>"
        << descript << QStringList{"ROOT|R1|error"};
    QTest::newRow("rulesContext of another schema")
        << F::context(F::rule("R1", "//para", 1), "http://127.0.0.1/schemas/proced.xsd") << "<x/>"
        << descript << QStringList{};
    // A rule without a brDecisionRef is named by its id, or else by its place among the rules. The
    // third rule here has neither, so it is named правило 3.
    QTest::newRow("identifier by id, then by position")
        << F::context(F::rule("R1", "//none", 0) +
                      "<structureObjectRule id=\"rule-x\"><objectPath allowedObjectFlag=\"0\">"
                      "//para</objectPath><objectUse>Нет</objectUse></structureObjectRule>" +
                      "<structureObjectRule><objectPath allowedObjectFlag=\"0\">//step"
                      "</objectPath><objectUse>Нет</objectUse></structureObjectRule>")
        << "<para/>\n<step/>" << descript
        << QStringList{"<para|rule-x|error", "<step|правило 3|error"};
    // except and matches() belong to XPath 2.0. Those two rules are set aside with a run warning
    // each, while R2 between them is still applied.
    QTest::newRow("XPath 2.0 rule warned, others go on")
        << F::context(F::rule("R1", "//para except //step", 0) + F::rule("R2", "//step", 0) +
                      F::rule("R3", "//para[matches(., 'x')]", 0))
        << "<para/>\n<step/>" << descript
        << QStringList{"<step|R2|error", "0|R1|warning", "0|R3|warning"};
    // A pattern that fails to compile is warned about in the same way, and its rule is not
    // applied.
    QTest::newRow("pattern that does not compile warned")
        << F::context(F::rule("R1", "//step/@n", 2, "Образец", F::value("pattern", "[a-")))
        << "<step n=\"1\"/>" << descript << QStringList{"0|R1|warning"};
    // One unusable value sets aside the rule with all its values. Even n="x", which matches
    // neither value, gets no finding; only the run warning remains.
    QTest::newRow("a value that cannot be used keeps the whole rule out")
        << F::context(F::rule("R1", "//step/@n", 2, "Образец",
                              F::value("single", "ok") + F::value("pattern", "b\\ c")))
        << "<step n=\"ok\"/>\n<step n=\"b c\"/>\n<step n=\"x\"/>" << descript
        << QStringList{"0|R1|warning"};
    // The BREX allows png, forbids bmp and does not list gif. Each bad notation is reported where
    // it is declared, and bmp also at ICN-1, the unparsed entity that uses it.
    QTest::newRow("notations: forbidden and unlisted, at their declarations and users")
        << F::notations({{"png", true}, {"bmp", false}}) << "<x/>" << descript
        << QStringList{"<!NOTATION bmp|нотация bmp|error", "<!ENTITY ICN-1|нотация bmp|error",
                       "<!NOTATION gif|нотация gif|error"};
}

void tst_BrexCheck::rules()
{
    QFETCH(QString, contexts);
    QFETCH(QString, body);
    QFETCH(QString, schema);
    QFETCH(QStringList, expected);

    // The BREX sits beside the document, so it is found in the document's own folder with no rules
    // folders given.
    BrexFixtures files;
    files.write(fileA, BrexFixtures::brex(codeA, QString(), contexts));
    // Every document declares notations; they matter only where a BREX rules on them.
    const QString doctype =
        QStringLiteral("<!DOCTYPE dmodule [\n<!NOTATION png SYSTEM \"png\">\n"
                       "<!NOTATION bmp SYSTEM \"bmp\">\n<!NOTATION gif SYSTEM \"gif\">\n"
                       "<!ENTITY ICN-1 SYSTEM \"ICN-1.BMP\" NDATA bmp>\n]>\n");
    // The document names codeA, whose BREX is fileA, and carries the doctype above in every row.
    const QByteArray text = BrexFixtures::document(codeA, body, schema, doctype);
    const QString document = files.write(QStringLiteral("dm.xml"), text);

    QVector<Finding> runFindings;
    const FileValidationReport report = check(document, {}, schema, &runFindings);
    QStringList actual;
    // The document's findings, then those about the rule set, which have no line.
    for (const Finding& finding : report.findings + runFindings) {
        QCOMPARE(finding.getCheck(), BrexCheck::kind().id);
        actual << QStringLiteral("%1|%2|%3")
                      .arg(finding.getLine())
                      .arg(finding.getRule(), levelName(finding.getLevel()));
    }
    QStringList wanted;
    // A numeric first part is a literal line, 0 for run findings. Anything else is a snippet,
    // resolved by lineOf against the very bytes written.
    for (const QString& entry : expected) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        bool numeric = false;
        const int line = parts.at(0).toInt(&numeric);
        wanted << QStringLiteral("%1|%2|%3")
                      .arg(numeric ? line : lineOf(text, parts.at(0)))
                      .arg(parts.at(1), parts.at(2));
    }
    QCOMPARE(actual, wanted);
    QVERIFY(report.ran(BrexCheck::kind().id));
    // fileA is the only source in every row, including rows where some rules were set aside.
    QCOMPARE(sources(report), QStringList{files.path(fileA)});
    // Findings about the rule set count against no document.
    const QStringList ofDocument = wanted.filter(QRegularExpression(QStringLiteral("^[1-9]")));
    QCOMPARE(report.errorCount(BrexCheck::kind().id),
             int(ofDocument.filter(QStringLiteral("|error")).size()));
}

void tst_BrexCheck::findingTellsRuleAndPlace()
{
    using F = BrexFixtures;
    BrexFixtures files;
    // The replace gives the rule a severity level, which the message quotes. It also gives lineOf
    // a snippet unique to the rule's line in the BREX.
    const QByteArray brex = F::brex(
        codeA, QString(),
        F::context(
            F::rule("BR-017", "//step/@n", 2, "Номер шага от 1 до 9", F::value("range", "1~9")))
            .replace("<structureObjectRule>", "<structureObjectRule brSeverityLevel=\"sl01\">"));
    const QString brexPath = files.write(fileA, brex);
    const QString document =
        files.write(QStringLiteral("dm.xml"), F::document(codeA, "<step n=\"12\"/>"));

    // 12 lies outside 1~9, which yields the single finding.
    const FileValidationReport report = check(document);
    QCOMPARE(report.findings.size(), 1);
    const Finding& finding = report.findings.first();
    QCOMPARE(finding.getRule(), QStringLiteral("BR-017"));
    QCOMPARE(finding.getCheck(), BrexCheck::kind().id);
    // The message joins the rule's objectUse text, the refused value in guillemets and the
    // severity level.
    QCOMPARE(finding.getMsg(), QStringLiteral("Номер шага от 1 до 9 — значение «12» не "
                                              "допускается (уровень важности: sl01)"));
    // Related points into the BREX at the rule's own element, with the Rule role, while the
    // finding's column stays 0.
    QCOMPARE(finding.getRelated().file, brexPath);
    QCOMPARE(finding.getRelated().role, Finding::Role::Rule);
    QCOMPARE(int(finding.getRelated().line),
             lineOf(brex, QStringLiteral("<structureObjectRule brS")));
    QCOMPARE(finding.getCol(), uint64_t(0));
}

void tst_BrexCheck::chains_data()
{
    QTest::addColumn<QStringList>("names");    // files to write, relative to the scratch folder
    QTest::addColumn<QStringList>("contents"); // "CODE>PARENT" for a BREX, else the bytes
    QTest::addColumn<QStringList>("rulesFolders");
    QTest::addColumn<QStringList>("applied");
    QTest::addColumn<QStringList>("findings"); // "rule|level"
    QTest::addColumn<QString>("message");      // a part of the first finding's text

    // These are contents in CODE>PARENT form: a BREX of codeA with no parent, codeA built on
    // codeB, and codeB built on codeA.
    const QString a = codeA + ">";
    const QString aToB = codeA + ">" + codeB;
    const QString bToA = codeB + ">" + codeA;
    const QString fileC = QStringLiteral("DMC-ZV-A-00-00-00-00C-022A-D.xml");
    const QStringList none;
    const QString errorA = QStringLiteral("A|error");
    const QString errorB = QStringLiteral("B|error");

    // applied lists the BREX files in the order expected in sources: the document's own BREX
    // first, then the one it builds on.
    QTest::newRow("two levels, nearest first")
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{aToB, codeB + ">"} << none
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{errorA, errorB}
        << QString();
    // A BREX that names itself as its parent is applied once, and the chain ends there.
    QTest::newRow("a BREX that names itself")
        << QStringList{"docs/" + fileA} << QStringList{codeA + ">" + codeA} << none
        << QStringList{"docs/" + fileA} << QStringList{errorA} << QString();
    // A builds on B and B on A; each is applied once, and the chain stops when it reaches A again.
    QTest::newRow("a loop ends where it comes back")
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{aToB, bToA} << none
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{errorA, errorB}
        << QString();
    // The finding for the missing parent comes before A's, and its message names the missing code
    // with the DMC prefix.
    QTest::newRow("missing parent warned by its code")
        << QStringList{"docs/" + fileA} << QStringList{codeA + ">" + codeC} << none
        << QStringList{"docs/" + fileA} << QStringList{"brex-not-found|error", errorA}
        << QStringLiteral("DMC-ZV-A-00-00-00-00C-022A-D");
    // With no files written, the document's own BREX is missing: nothing is applied, and one
    // brex-not-found error names its code.
    QTest::newRow("BREX not found")
        << none << none << none << none << QStringList{"brex-not-found|error"}
        << QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D");
    // A BREX that is not well-formed is a brex-error whose message names the file.
    QTest::newRow("BREX not well-formed")
        << QStringList{"docs/" + fileA} << QStringList{"<dmodule><content><brex>"} << none << none
        << QStringList{"brex-error|error"} << fileA;
    // A module without content/brex is a brex-error whose message names the element it lacks.
    QTest::newRow("not a BREX") << QStringList{"docs/" + fileA}
                                << QStringList{"<dmodule><content/></dmodule>"} << none << none
                                << QStringList{"brex-error|error"}
                                << QStringLiteral("content/brex");
    // A rules folder is searched only when given; chains() turns the names into paths inside the
    // scratch folder.
    QTest::newRow("in a rules folder")
        << QStringList{"rules/" + fileA} << QStringList{a} << QStringList{"rules"}
        << QStringList{"rules/" + fileA} << QStringList{errorA} << QString();
    QTest::newRow("rules folder not given")
        << QStringList{"rules/" + fileA} << QStringList{a} << none << none
        << QStringList{"brex-not-found|error"} << QString();
    // When both folders hold the BREX, the copy in the documents' folder is the one applied.
    QTest::newRow("documents' folder before the rules folders")
        << QStringList{"rules/" + fileA, "docs/" + fileA} << QStringList{a, a}
        << QStringList{"rules"} << QStringList{"docs/" + fileA} << QStringList{errorA} << QString();
    QTest::newRow("parent in a second rules folder")
        << QStringList{"rules/" + fileA, "more/" + fileB} << QStringList{aToB, codeB + ">"}
        << QStringList{"rules", "more"} << QStringList{"rules/" + fileA, "more/" + fileB}
        << QStringList{errorA, errorB} << QString();
    // Among issues of one code the highest issue number wins, and inWork breaks a tie: 010-01
    // beats both 010-00 and 002-00.
    QTest::newRow("highest issue wins")
        << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_002-00_RU-RU.XML",
                       "docs/DMC-ZV-A-00-00-00-00A-022A-D_010-01_RU-RU.XML",
                       "docs/DMC-ZV-A-00-00-00-00A-022A-D_010-00_RU-RU.XML"}
        << QStringList{a, a, a} << none
        << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_010-01_RU-RU.XML"} << QStringList{errorA}
        << QString();
    // File names are matched whatever their letter case.
    QTest::newRow("name in other letter case")
        << QStringList{"docs/dmc-zv-a-00-00-00-00a-022a-d.xml"} << QStringList{a} << none
        << QStringList{"docs/dmc-zv-a-00-00-00-00a-022a-d.xml"} << QStringList{errorA} << QString();
    // A suffix after the extension keeps the file out of the search, whatever the file holds.
    QTest::newRow("a copy with a suffix of its own is no BREX")
        << QStringList{"docs/" + fileA + ".bak"} << QStringList{a} << none << none
        << QStringList{"brex-not-found|error"} << QString();
    // A name with extra text after the language, and a name off the convention, are still taken as
    // BREX files of the code they hold.
    QTest::newRow("a copy named on after the language, found by its own code")
        << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU_copy.XML"} << QStringList{a}
        << none << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU_copy.XML"}
        << QStringList{errorA} << QString();
    QTest::newRow("name off the convention, found by its own code")
        << QStringList{"rules/project-rules.xml"} << QStringList{a} << QStringList{"rules"}
        << QStringList{"rules/project-rules.xml"} << QStringList{errorA} << QString();
}

void tst_BrexCheck::chains()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, contents);
    QFETCH(QStringList, rulesFolders);
    QFETCH(QStringList, applied);
    QFETCH(QStringList, findings);
    QFETCH(QString, message);

    using F = BrexFixtures;
    BrexFixtures files;
    // contents is paired with names by index, so both lists have the same length in every row.
    for (int i = 0; i < names.size(); ++i) {
        const QString& content = contents.at(i);
        const int arrow = content.indexOf(QLatin1Char('>'));
        // Content that starts with < or has no > is raw bytes, written as given.
        if (content.startsWith(QLatin1Char('<')) || arrow < 0) {
            files.write(names.at(i), content.toUtf8());
            continue;
        }
        const QString code = content.left(arrow);
        // Each BREX forbids one element, named by the letter that tells its code apart.
        const QString letter = code.section(QLatin1Char('-'), 5, 5).right(1);
        // mid(arrow + 1) is the parent code, which is empty for a BREX with no parent.
        files.write(names.at(i), F::brex(code, content.mid(arrow + 1),
                                         F::context(F::rule(letter, "//forbidden", 0))));
    }
    // The document lives in docs, which makes docs the documents' folder. It holds the element
    // that every rule forbids.
    const QString document =
        files.write(QStringLiteral("docs/dm.xml"), F::document(codeA, "<forbidden/>"));
    QStringList folders;
    // Rules folders reach the check as absolute paths inside the scratch folder.
    for (const QString& folder : rulesFolders)
        folders << files.path(folder);

    const FileValidationReport report = check(document, folders);
    QStringList appliedPaths;
    for (const QString& name : applied)
        appliedPaths << files.path(name);
    QCOMPARE(sources(report), appliedPaths);
    QStringList actual;
    for (const Finding& finding : report.findings)
        actual << QStringLiteral("%1|%2").arg(finding.getRule(), levelName(finding.getLevel()));
    QCOMPARE(actual, findings);
    // An empty message skips the text check. Otherwise the first finding must contain it, and the
    // whole message is printed on failure.
    if (!message.isEmpty())
        QVERIFY2(report.findings.first().getMsg().contains(message),
                 qPrintable(report.findings.first().getMsg()));
}

// A rule that cannot be evaluated is a fault of the rule set, not of the documents: it is told
// once for the run, whichever documents were checked and in whatever order.
void tst_BrexCheck::unusableRulesAreFindingsOfTheRun()
{
    using F = BrexFixtures;
    BrexFixtures files;
    // R1 uses the XPath 2.0 range operator "to" and R2 the function matches, so neither can be
    // evaluated. R3 forbids the b that each document holds.
    const QByteArray brex =
        F::brex(codeA, QString(),
                F::context(F::rule("R1", "//a | (//b)[last() - 1 to 2]", 0) +
                           F::rule("R2", "//b[matches(., 'x')]", 0) + F::rule("R3", "//b", 0)));
    files.write(fileA, brex);
    const QString first = files.write(QStringLiteral("dm1.xml"), F::document(codeA, "<b/>"));
    const QString second = files.write(QStringLiteral("dm2.xml"), F::document(codeA, "<b/>"));

    // One BrexCheck serves both documents, so they share a single run.
    BrexCheck rules({});
    const auto found = [](const QVector<Finding>& findings) {
        QStringList ids;
        for (const Finding& finding : findings)
            ids << finding.getRule() + QLatin1Char('|') + levelName(finding.getLevel());
        return ids;
    };
    const auto documentFindings = [&rules, &found](const QString& document) {
        FileValidationReport report(document, QVector<Finding>(), false);
        rules.check(document, QStringLiteral("descript.xsd"), report);
        return found(report.findings);
    };
    const QStringList unusable{"R1|warning", "R2|warning"};
    // Each document gets only R3's error, whichever is checked first: the unusable rules never
    // become findings of a document.
    QCOMPARE(documentFindings(second), QStringList{"R3|error"});
    QCOMPARE(documentFindings(first), QStringList{"R3|error"});
    // Two documents were checked, yet each unusable rule is told only once, with related pointing
    // at the BREX that holds it.
    QCOMPARE(found(rules.runFindings()), unusable);
    for (const Finding& finding : rules.runFindings())
        QCOMPARE(finding.getRelated().file, files.path(fileA));

    // startRun begins a new run. Its run findings start empty and are told again once the rules
    // are next used.
    rules.startRun();
    QVERIFY(rules.runFindings().isEmpty());
    QCOMPARE(documentFindings(first), QStringList{"R3|error"});
    QCOMPARE(found(rules.runFindings()), unusable);
}

void tst_BrexCheck::hostileInput_data()
{
    QTest::addColumn<QByteArray>("brex");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("kind"); // the rule of the only finding, or empty for none
    QTest::addColumn<QString>("said"); // a part of its message; anything when empty

    using F = BrexFixtures;
    // Forbids any element whose text contains SECRET. Other rows change its path or text to test
    // how the files themselves are read.
    const QByteArray forbidSecret =
        F::brex(codeA, QString(), F::context(F::rule("S", "//*[contains(., 'SECRET')]", 0)));
    // Each entity ln is eight copies of l(n-1). l11 would therefore expand to 8^11 = 8,589,934,592
    // copies of the four-letter l0, over 34 billion characters.
    QString laughs = QStringLiteral("<!DOCTYPE dmodule [\n<!ENTITY l0 \"хаха\">\n");
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n")
                      .arg(i)
                      .arg(i - 1);
    laughs += QStringLiteral("]>\n");

    // Expansion in the document or in the BREX ends in a brex-error, not in a finding of any rule.
    QTest::newRow("entity expansion in the document")
        << forbidSecret << F::document(codeA, "<p>&l11;</p>", "descript.xsd", laughs)
        << QStringLiteral("brex-error") << QString();
    QTest::newRow("entity expansion in the BREX")
        << QByteArray(forbidSecret)
               .replace("<dmodule", laughs.toUtf8() + "<dmodule")
               .replace("<objectUse>Запрещено", "<objectUse>&l11;")
        << F::document(codeA, "<p/>") << QStringLiteral("brex-error") << QString();
    // secret.txt holds SECRET and lies beside the document. No finding means its text was not
    // brought into the document.
    QTest::newRow("external entity not read")
        << forbidSecret
        << F::document(codeA, "<p>&secret;</p>", "descript.xsd",
                       "<!DOCTYPE dmodule [<!ENTITY secret SYSTEM \"secret.txt\">]>\n")
        << QString() << QString();
    // A DTD named by a network address. The row expects no finding at all, fetched or failed.
    QTest::newRow("external DTD not fetched")
        << forbidSecret
        << F::document(codeA, "<p/>", "descript.xsd",
                       "<!DOCTYPE dmodule SYSTEM \"http://127.0.0.1:9/dmodule.dtd\">\n")
        << QString() << QString();
    // Only the declared version changes. With the path turned into //p, rule S still fires, which
    // shows the file was read.
    const QByteArray xml11 = QByteArray(forbidSecret).replace("version=\"1.0\"", "version=\"1.1\"");
    QTest::newRow("XML 1.1 BREX read as 1.0")
        << QByteArray(xml11).replace("//*[contains(., 'SECRET')]", "//p")
        << F::document(codeA, "<p/>") << QStringLiteral("S") << QString();
    // &#x1; is allowed only by XML 1.1, so reading by 1.0 rules fails, and the message says why.
    QTest::newRow("XML 1.1 BREX with what only 1.1 allows, told so")
        << QByteArray(xml11).replace("<objectUse>Запрещено", "<objectUse>&#x1;")
        << F::document(codeA, "<p/>") << QStringLiteral("brex-error")
        << QStringLiteral("файл в XML 1.1, а бизнес-правила и ссылки читаются по правилам XML 1.0");
    // dmodule and content, then the rest of the levels.
    const auto nested = [](int depth) {
        // The b elements are nested inside each other, depth - 2 of them: nested(256) gives 254.
        return QByteArray("<b>").repeated(depth - 2) + QByteArray("</b>").repeated(depth - 2);
    };
    // 256 levels in all pass; 257 and 1000 fail with the same wording the schema check uses.
    QTest::newRow("nesting at the limit the schema check holds to")
        << forbidSecret << F::document(codeA, nested(256)) << QString() << QString();
    QTest::newRow("nesting past it, in the schema check's words")
        << forbidSecret << F::document(codeA, nested(257)) << QStringLiteral("brex-error")
        << QStringLiteral("вложенность элементов глубже 256 уровней");
    QTest::newRow("nesting far past it, in the same words")
        << forbidSecret << F::document(codeA, nested(1000)) << QStringLiteral("brex-error")
        << QStringLiteral("вложенность элементов глубже 256 уровней");
    // 17 << 20 is 17,825,792 bytes of comment, and the row expects the whole BREX to be refused
    // with brex-error.
    QTest::newRow("oversized BREX")
        << QByteArray(forbidSecret)
               .replace("</dmodule>", "<!--" + QByteArray(17 << 20, 'x') + "--></dmodule>")
        << F::document(codeA, "<p/>") << QStringLiteral("brex-error") << QString();
}

void tst_BrexCheck::hostileInput()
{
    QFETCH(QByteArray, brex);
    QFETCH(QByteArray, document);
    QFETCH(QString, kind);
    QFETCH(QString, said);

    BrexFixtures files;
    files.write(fileA, brex);
    // secret.txt is the file that the external entity in one row names; it is written for every
    // row.
    files.write(QStringLiteral("secret.txt"), "SECRET");
    const QString path = files.write(QStringLiteral("dm.xml"), document);
    const FileValidationReport report = check(path);
    QStringList kinds;
    for (const Finding& finding : report.findings)
        kinds << finding.getRule();
    // At most one finding is expected: the named rule, or none when kind is empty.
    QCOMPARE(kinds, kind.isEmpty() ? QStringList() : QStringList{kind});
    if (!said.isEmpty())
        QVERIFY2(report.findings.first().getMsg().contains(said),
                 qPrintable(report.findings.first().getMsg()));
}

void tst_BrexCheck::documentWithoutReference()
{
    BrexFixtures files;
    files.write(fileA,
                BrexFixtures::brex(codeA, QString(),
                                   BrexFixtures::context(BrexFixtures::rule("R1", "//p", 0))));
    // The document is made with no BREX code, although a BREX of codeA lies beside it.
    const QString document =
        files.write(QStringLiteral("dm.xml"), BrexFixtures::document(QString(), "<p/>"));
    const FileValidationReport report = check(document);
    // A document that names no BREX passes, with no sources and no findings.
    QCOMPARE(report.status(BrexCheck::kind().id), FileValidationReport::Status::Pass);
    QVERIFY(sources(report).isEmpty());
    QVERIFY(report.findings.isEmpty());
}

// Checking threads share one run's rule sets: the folders' indexes, the BREX files read and
// compiled on first use, and the once-per-run warning about a rule that cannot be evaluated.
void tst_BrexCheck::threadsShareTheRuleSets()
{
    using F = BrexFixtures;
    BrexFixtures files;
    // A's BREX sits with the documents and builds on B's, which only the rules folder holds. U1
    // and U2 are the two unusable rules.
    files.write(QStringLiteral("docs/") + fileA,
                F::brex(codeA, codeB,
                        F::context(F::rule("A", "//forbidden", 0) +
                                   F::rule("U1", "//a | (//b)[last() - 1 to 2]", 0) +
                                   F::rule("U2", "//b[matches(., 'x')]", 0))));
    files.write(QStringLiteral("rules/") + fileB,
                F::brex(codeB, QString(), F::context(F::rule("B", "//other", 0))));
    QStringList documents;
    const QStringList codes{codeA, codeB, codeC};
    // Codes cycle A, B, C across the 12 documents, and document i adds i % 4 other elements. dm3,
    // for example, has code A and three others.
    for (int i = 0; i < 12; ++i) {
        QByteArray body = "<forbidden/><b>x</b>";
        for (int k = 0; k < i % 4; ++k)
            body += "\n<other/>";
        documents << files.write(QStringLiteral("docs/dm%1.xml").arg(i),
                                 F::document(codes.at(i % codes.size()), body));
    }
    // What each document got: the rule sets applied and the findings.
    const auto checkAll = [&documents](const BrexCheck& rules) {
        QVector<QStringList> seen;
        for (const QString& document : qAsConst(documents)) {
            FileValidationReport report(document, QVector<Finding>(), false);
            rules.check(document, QStringLiteral("descript.xsd"), report);
            // Each document's entry is its sources followed by rule|line|message for each finding,
            // so any difference in order, place or text shows up.
            QStringList found = sources(report);
            for (const Finding& finding : qAsConst(report.findings))
                found << QStringLiteral("%1|%2|%3")
                             .arg(finding.getRule())
                             .arg(finding.getLine())
                             .arg(finding.getMsg());
            seen << found;
        }
        return seen;
    };
    const QStringList rulesFolders{files.path(QStringLiteral("rules"))};
    // A single-threaded pass sets the reference that every threaded round must match.
    const BrexCheck single(rulesFolders);
    const QVector<QStringList> alone = checkAll(single);
    // One rule that does not compile, one that fails as it is evaluated: told for the run.
    QCOMPARE(single.runFindings().size(), 2);
    // dm0 has code A and no others, so it gets one A finding. dm3 has code A and three others, so
    // B's rule, reached through the parent, finds three.
    QCOMPARE(alone.at(0).filter(QStringLiteral("A|")).size(), 1);
    QCOMPARE(alone.at(3).filter(QStringLiteral("B|")).size(), 3);
    // dm2 has codeC, whose BREX exists nowhere.
    QCOMPARE(alone.at(2).filter(QStringLiteral("brex-not-found|")).size(), 1);

    // Each round is a run of its own, so that the threads meet in every BREX when it is first
    // looked for and read, and in the findings about the run.
    constexpr int threads = 8;
    constexpr int rounds = 25;
    // A new BrexCheck per round starts a new run, so the folders are listed and the BREX files
    // read again while the threads contend.
    for (int round = 0; round < rounds; ++round) {
        const BrexCheck shared(rulesFolders);
        QVector<QVector<QStringList>> seen(threads);
        // Every thread checks all 12 documents and writes only its own slot of seen.
        runAtOnce(threads, [&](int thread) { seen[thread] = checkAll(shared); });
        for (const QVector<QStringList>& one : qAsConst(seen))
            QCOMPARE(one, alone);
        // However many threads meet the unusable rules, the run still holds exactly two findings.
        QCOMPARE(shared.runFindings().size(), 2);
    }
}

void tst_BrexCheck::namedIssue_data()
{
    QTest::addColumn<QStringList>("files"); // BREX files of codeA beside the document
    QTest::addColumn<QString>("named");     // issueInfo and language in the brexDmRef
    QTest::addColumn<QString>("applied");   // the file applied
    QTest::addColumn<QString>("toldAbout"); // what the warning names; none when empty

    const QString stem = QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D_");
    const QString ru = QStringLiteral("<language languageIsoCode=\"ru\" countryIsoCode=\"RU\"/>");
    // Builds an issueInfo element with inWork 00 for the given issue number.
    const auto issue = [](const char* number) {
        return QStringLiteral("<issueInfo issueNumber=\"%1\" inWork=\"00\"/>")
            .arg(QLatin1String(number));
    };
    // A named issue is applied even when a higher one is present.
    QTest::newRow("the issue named, though a later one is there")
        << QStringList{stem + "001-00_RU-RU.XML", stem + "002-00_RU-RU.XML"} << issue("001") + ru
        << stem + "001-00_RU-RU.XML" << QString();
    QTest::newRow("no issue named: the highest")
        << QStringList{stem + "001-00_RU-RU.XML", stem + "002-00_RU-RU.XML"} << QString()
        << stem + "002-00_RU-RU.XML" << QString();
    // Among the files of the named issue, the named language picks one.
    QTest::newRow("the language named among those of the issue")
        << QStringList{stem + "001-00_EN-US.XML", stem + "001-00_RU-RU.XML"} << issue("001") + ru
        << stem + "001-00_RU-RU.XML" << QString();
    // When the named issue is missing, the highest present is applied, and a brex-not-found
    // finding names both the missing file and the one used.
    QTest::newRow("the issue named is missing: the highest, told")
        << QStringList{stem + "002-00_RU-RU.XML", stem + "003-00_RU-RU.XML"} << issue("001") + ru
        << stem + "003-00_RU-RU.XML" << stem + "001-00_RU-RU";
}

void tst_BrexCheck::namedIssue()
{
    QFETCH(QStringList, files);
    QFETCH(QString, named);
    QFETCH(QString, applied);
    QFETCH(QString, toldAbout);

    using F = BrexFixtures;
    BrexFixtures scratch;
    // Every file holds the same BREX of codeA, so only sources tells which file was taken.
    for (const QString& file : files)
        scratch.write(file, F::brex(codeA, QString(), F::context(F::rule("A", "//forbidden", 0))));
    QByteArray text = F::document(codeA, "<forbidden/>");
    // named is inserted at the end of the brexDmRef's dmRefIdent. An empty named leaves the text
    // as it was.
    text.replace("</dmRefIdent></dmRef></brexDmRef>",
                 (named + QStringLiteral("</dmRefIdent></dmRef></brexDmRef>")).toUtf8());
    const QString document = scratch.write(QStringLiteral("dm.xml"), text);

    const FileValidationReport report = check(document);
    QCOMPARE(sources(report), QStringList{scratch.path(applied)});
    QStringList told;
    for (const Finding& finding : report.findings) {
        // Only brex-not-found findings are collected; the forbidden element's own finding is
        // ignored.
        if (finding.getRule() == QLatin1String(BusinessRule::brexNotFound))
            told << finding.getMsg();
    }
    if (toldAbout.isEmpty()) {
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(toldAbout) && told.first().contains(applied),
                 qPrintable(told.first()));
    }
}

void tst_BrexCheck::otherObjectsNameTheirBrex_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("schema");
    // The rules of the BREX broken by the object: those of every object, and those of its schema.
    QTest::addColumn<QStringList>("broken");

    // Only the data module list uses dml.xsd, so only it is also held to the DML context.
    QTest::newRow("data module list") << "dml"
                                      << "dml.xsd" << QStringList{"ALL", "DML"};
    QTest::newRow("comment") << "comment"
                             << "comment.xsd" << QStringList{"ALL"};
    QTest::newRow("SCORM content package") << "scormContentPackage"
                                           << "scormcontentpackage.xsd" << QStringList{"ALL"};
}

// An object that is not a module names its BREX in its own status, and is held to the rules of
// every object and to those of its own schema's context.
void tst_BrexCheck::otherObjectsNameTheirBrex()
{
    QFETCH(QString, root);
    QFETCH(QString, schema);
    QFETCH(QStringList, broken);

    using F = BrexFixtures;
    BrexFixtures scratch;
    // The first context names no schema and applies to every object; the second applies only to
    // dml.xsd.
    scratch.write(QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"),
                  F::brex(codeA, QString(),
                          F::context(F::rule("ALL", "//forbidden", 0)) +
                              F::context(F::rule("DML", "//dmlEntry", 0), "dml.xsd")));
    QByteArray text = F::document(codeA, "<forbidden/>\n<dmlEntry/>", schema);
    // Renaming the root, its closing tag and every "dmStatus>" turns the module into another
    // object, such as dml with dmlStatus, which must still lead to the BREX.
    text.replace("<dmodule ", ("<" + root + " ").toUtf8());
    text.replace("</dmodule>", ("</" + root + ">").toUtf8());
    text.replace("dmStatus>", (root + "Status>").toUtf8());
    const QString document = scratch.write(QStringLiteral("object.xml"), text);

    const FileValidationReport report = check(document, {}, schema);
    QStringList rules;
    for (const Finding& finding : report.findings)
        rules << finding.getRule();
    // Rule names appear in finding order: ALL first, then DML where its context applies.
    QCOMPARE(rules, broken);
}

// QFETCH of SnsRules::Mode needs the enum registered as a metatype.
Q_DECLARE_METATYPE(SnsRules::Mode)

void tst_BrexCheck::sns_data()
{
    QTest::addColumn<SnsRules::Mode>("mode");
    QTest::addColumn<QString>("sns");     // system-subsystem and sub-subsystem-assembly: "21-10-00"
    QTest::addColumn<bool>("inParent");   // the SNS in the BREX the document's BREX builds on
    QTest::addColumn<QString>("refused"); // "level «code»" of the finding; none when empty

    // As the rows show, Normal allows only the zero code at levels the BREX leaves out, Strict
    // allows nothing there, and Lenient allows any code. Listed levels are checked in every mode.
    const auto normal = SnsRules::Normal;
    const auto strict = SnsRules::Strict;
    const auto lenient = SnsRules::Lenient;
    // 21-10-01 means system 21, subsystem 1, sub-subsystem 0 and assembly 01, all of them listed.
    QTest::newRow("normal: every level listed") << normal << "21-10-01" << false << QString();
    QTest::newRow("normal: assembly not listed")
        << normal << "21-10-02" << false << QStringLiteral("узла «02»");
    QTest::newRow("normal: system not listed")
        << normal << "99-00-00" << false << QStringLiteral("системы «99»");
    // In 21-30-00 the subsystem is the single digit 3, and the refusal names it alone.
    QTest::newRow("normal: subsystem not listed")
        << normal << "21-30-00" << false << QStringLiteral("подсистемы «3»");
    // Subsystem 2 lists nothing below it, so zero codes pass there, while 21-21-00 is refused for
    // sub-subsystem 1.
    QTest::newRow("normal: levels left out allow the zero code")
        << normal << "21-20-00" << false << QString();
    QTest::newRow("normal: levels left out allow nothing else")
        << normal << "21-21-00" << false << QStringLiteral("подподсистемы «1»");
    // System 00 lists nothing below it: all zeros pass, but assembly 05 does not.
    QTest::newRow("normal: a system alone") << normal << "00-00-00" << false << QString();
    QTest::newRow("normal: a system alone, assembly not zero")
        << normal << "00-00-05" << false << QStringLiteral("узла «05»");
    // A BREX's SNS also serves the BREX built on it, and refusals then point at that parent.
    QTest::newRow("normal: the SNS of the BREX built on")
        << normal << "99-00-00" << true << QStringLiteral("системы «99»");
    QTest::newRow("strict: every level listed") << strict << "21-10-00" << false << QString();
    // Strict refuses even zeros, naming the first level left out: sub-subsystem below subsystem 2,
    // subsystem below system 00.
    QTest::newRow("strict: a level left out")
        << strict << "21-20-00" << false << QStringLiteral("подподсистемы «0»");
    QTest::newRow("strict: a system alone")
        << strict << "00-00-00" << false << QStringLiteral("подсистемы «0»");
    // Lenient lets any code through at levels left out, but a listed level is still enforced.
    QTest::newRow("lenient: levels left out allow any code")
        << lenient << "21-21-07" << false << QString();
    QTest::newRow("lenient: a system alone") << lenient << "00-57-99" << false << QString();
    QTest::newRow("lenient: a listed level still holds")
        << lenient << "21-30-00" << false << QStringLiteral("подсистемы «3»");
    QTest::newRow("lenient: system not listed")
        << lenient << "99-00-00" << false << QStringLiteral("системы «99»");
}

// The standard numbering system of a BREX: systems 00 (nothing below it) and 21, which has
// subsystem 1 with sub-subsystem 0 and assemblies 00 and 01, and subsystem 2 with nothing below.
void tst_BrexCheck::sns()
{
    QFETCH(SnsRules::Mode, mode);
    QFETCH(QString, sns);
    QFETCH(bool, inParent);
    QFETCH(QString, refused);

    using F = BrexFixtures;
    const QString snsRules = QStringLiteral(
        "<snsRules><snsDescr>"
        "<snsSystem><snsCode>00</snsCode><snsTitle>Общее</snsTitle></snsSystem>\n"
        "<snsSystem><snsCode>21</snsCode><snsTitle>Кондиционирование</snsTitle>"
        "<snsSubSystem><snsCode>1</snsCode><snsTitle>Сжатие</snsTitle>"
        "<snsSubSubSystem><snsCode>0</snsCode><snsTitle>Общее</snsTitle>"
        "<snsAssy><snsCode>00</snsCode><snsTitle>Общее</snsTitle></snsAssy>"
        "<snsAssy><snsCode>01</snsCode><snsTitle>Компрессор</snsTitle></snsAssy>"
        "</snsSubSubSystem></snsSubSystem>"
        "<snsSubSystem><snsCode>2</snsCode><snsTitle>Распределение</snsTitle></snsSubSystem>"
        "</snsSystem></snsDescr></snsRules>");
    BrexFixtures files;
    // With inParent the SNS sits in B's BREX, and A's BREX only builds on it, holding a rule that
    // selects nothing.
    if (inParent) {
        files.write(fileA, F::brex(codeA, codeB, F::context(F::rule("A", "//none", 0))));
        files.write(fileB, F::brex(codeB, QString(), snsRules));
    } else {
        files.write(fileA, F::brex(codeA, QString(), snsRules));
    }
    const QStringList parts = sns.split(QLatin1Char('-'));
    QByteArray text = F::document(codeA, "<x/>");
    // The fixture's dmCode attributes are replaced with the row's. The middle part splits into a
    // one-digit subsystem and the sub-subsystem, so 21-10-01 gives 1 and 0.
    text.replace("systemCode=\"21\" subSystemCode=\"1\" subSubSystemCode=\"0\" assyCode=\"00\"",
                 QStringLiteral("systemCode=\"%1\" subSystemCode=\"%2\" subSubSystemCode=\"%3\" "
                                "assyCode=\"%4\"")
                     .arg(parts.at(0), parts.at(1).left(1), parts.at(1).mid(1), parts.at(2))
                     .toUtf8());
    QVERIFY(text.contains(QStringLiteral("systemCode=\"%1\"").arg(parts.at(0)).toUtf8()));
    const QString document = files.write(QStringLiteral("dm.xml"), text);

    // The second option decides whether a missing BREX only warns, as missingBrex shows; here it
    // stays off.
    BrexCheck rules({}, BrexOptions{mode, false});
    FileValidationReport report(document, QVector<Finding>(), false);
    rules.check(document, QStringLiteral("descript.xsd"), report);
    QStringList found;
    for (const Finding& finding : report.findings) {
        // Every SNS finding is named SNS, sits on the dmCode line and points into the BREX that
        // holds the SNS.
        QCOMPARE(finding.getRule(), QStringLiteral("SNS"));
        QCOMPARE(finding.getLine(), uint64_t(lineOf(text, QStringLiteral("<dmCode"))));
        QCOMPARE(finding.getRelated().file, files.path(inParent ? fileB : fileA));
        found << finding.getMsg();
    }
    if (refused.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().contains(refused), qPrintable(found.first()));
        // A refusal is an error counted against the document.
        QCOMPARE(report.errorCount(BrexCheck::kind().id), 1);
    }
}

// A document whose BREX is nowhere fails the rules, which were never applied, and is told the
// code and the folders looked in; asked to, the run only warns.
void tst_BrexCheck::missingBrex()
{
    using F = BrexFixtures;
    BrexFixtures files;
    const QString document = files.write(QStringLiteral("docs/dm.xml"), F::document(codeA, "<p/>"));
    // The rules folder exists but is empty, so the search covers it and finds nothing.
    const QString rules = files.path(QStringLiteral("rules"));
    QVERIFY(QDir().mkpath(rules));
    // With warn false the missing BREX is an error that fails the document; with warn true it is a
    // warning, and the document passes.
    for (const bool warn : {false, true}) {
        BrexCheck check({rules}, BrexOptions{SnsRules::Normal, warn});
        FileValidationReport report(document, QVector<Finding>(), false);
        check.check(document, QStringLiteral("descript.xsd"), report);
        QCOMPARE(report.findings.size(), 1);
        const Finding& finding = report.findings.first();
        QCOMPARE(finding.getRule(), QString::fromLatin1(BusinessRule::brexNotFound));
        QCOMPARE(finding.getLevel(), warn ? Finding::Warning : Finding::Error);
        QCOMPARE(report.errorCount(BrexCheck::kind().id), warn ? 0 : 1);
        QCOMPARE(report.status(BrexCheck::kind().id),
                 warn ? FileValidationReport::Status::Pass : FileValidationReport::Status::Fail);
        // The message names the missing code with its DMC prefix and every folder searched.
        for (const QString& named : {QStringLiteral("DMC-") + codeA, files.path("docs"), rules})
            QVERIFY2(finding.getMsg().contains(named), qPrintable(finding.getMsg()));
    }
}

// Each run lists the folders afresh: a BREX delivered during a run is applied by the next run,
// not by the one under way.
void tst_BrexCheck::brexDeliveredBetweenRunsIsFound()
{
    using F = BrexFixtures;
    BrexFixtures files;
    const QString document = files.write(QStringLiteral("dm.xml"), F::document(codeA, "<p/>"));
    BrexCheck rules({});
    const auto notFound = [&rules, &document] {
        FileValidationReport report(document, QVector<Finding>(), false);
        rules.check(document, QStringLiteral("descript.xsd"), report);
        return report.errorCount(BrexCheck::kind().id);
    };
    // No BREX exists yet: one brex-not-found error.
    QCOMPARE(notFound(), 1);
    files.write(fileA, F::brex(codeA, QString(), F::context(F::rule("A", "//forbidden", 0))));
    // The BREX now exists, but this run still uses its earlier listing of the folder.
    QCOMPARE(notFound(), 1);
    // startRun, given the new run's documents, lists the folders again. The BREX now applies, and
    // with no forbidden element in the document nothing is an error.
    rules.startRun({document});
    QCOMPARE(notFound(), 0);
}

// QtTest runs the slots without a GUI application.
QTEST_GUILESS_MAIN(tst_BrexCheck)
#include "tst_BrexCheck.moc"
