#include "BrexFixtures.h"
#include "brex/BrexCheck.h"
#include "validation/DiagnosticRule.h"

#include <QTest>

namespace {

const QString codeA = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
const QString codeB = QStringLiteral("ZV-A-00-00-00-00B-022A-D");
const QString codeC = QStringLiteral("ZV-A-00-00-00-00C-022A-D");
const QString fileA = QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D_001-00_RU-RU.XML");
const QString fileB = QStringLiteral("DMC-ZV-A-00-00-00-00B-022A-D_001-00_RU-RU.XML");

QString levelName(Finding::Level level)
{
    return level == Finding::Warning ? QStringLiteral("warning") : QStringLiteral("error");
}

// The 1-based line of the first line of text holding snippet; "ROOT" is the root element's.
int lineOf(const QByteArray& text, const QString& snippet)
{
    const QByteArray needle =
        snippet == QLatin1String("ROOT") ? QByteArray("<dmodule") : snippet.toUtf8();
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
    void rules_data();
    void rules();
    void findingTellsRuleAndPlace();
    void chains_data();
    void chains();
    void unusableRulesAreFindingsOfTheRun();
    void hostileInput_data();
    void hostileInput();
    void documentWithoutReference();

private:
    // The report of the document, and in runFindings what the check found about the run.
    FileValidationReport check(const QString& document, const QStringList& rulesFolders = {},
                               const QString& schema = QStringLiteral("descript.xsd"),
                               QVector<Finding>* runFindings = nullptr) const
    {
        BrexCheck rules(rulesFolders);
        FileValidationReport report(document, QVector<Finding>(), false);
        rules.check(document, schema, report);
        if (runFindings)
            *runFindings = rules.runFindings();
        return report;
    }
    static QStringList sources(const FileValidationReport& report)
    {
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

    QTest::newRow("flag 0, selected twice")
        << F::context(F::rule("R1", "//para", 0)) << paras << descript
        << QStringList{"<para>один|R1|error", "<para id=\"p2\"|R1|error"};
    QTest::newRow("flag 0, nothing selected")
        << F::context(F::rule("R1", "//warning", 0)) << paras << descript << QStringList{};
    QTest::newRow("flag 0, attribute at its element's line")
        << F::context(F::rule("R1", "//para/@id", 0)) << paras << descript
        << QStringList{"<para id=\"p2\"|R1|error"};
    QTest::newRow("flag 1, missing at the root")
        << F::context(F::rule("R1", "//warning", 1)) << paras << descript
        << QStringList{"ROOT|R1|error"};
    QTest::newRow("flag 1, present")
        << F::context(F::rule("R1", "//para", 1)) << paras << descript << QStringList{};
    QTest::newRow("flag 2, no existence check")
        << F::context(F::rule("R1", "//warning", 2)) << paras << descript << QStringList{};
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
    QTest::newRow("range of numbers, not of text")
        << F::context(F::rule("R1", "//step/@n", 2, "Номера", F::value("range", "1~9|20|30~100")))
        << "<step n=\"5\"/>\n<step n=\"10\"/>\n<step n=\"20\"/>\n<step n=\"100.0\"/>\n"
           "<step n=\"x\"/>"
        << descript << QStringList{"<step n=\"10\"|R1|error", "<step n=\"x\"|R1|error"};
    QTest::newRow("range of text")
        << F::context(F::rule("R1", "//step/@n", 2, "Буквы", F::value("range", "a~c|x")))
        << "<step n=\"b\"/>\n<step n=\"d\"/>\n<step n=\"x\"/>" << descript
        << QStringList{"<step n=\"d\"|R1|error"};
    QTest::newRow("pattern matches the whole value")
        << F::context(
               F::rule("R1", "//step/@n", 2, "Образец", F::value("pattern", "[A-Z]{3}\\d{2}")))
        << "<step n=\"ABC12\"/>\n<step n=\"ABC123\"/>\n<step n=\"xABC12\"/>" << descript
        << QStringList{"<step n=\"ABC123\"|R1|error", "<step n=\"xABC12\"|R1|error"};
    QTest::newRow("values with flag 1 still checked")
        << F::context(F::rule("R1", "//step/@n", 1, "Обязательно", F::value("single", "1")))
        << "<step n=\"1\"/>\n<step n=\"2\"/>" << descript << QStringList{"<step n=\"2\"|R1|error"};
    QTest::newRow("prefixes xlink and xsi bound")
        << F::context(F::rule("R1", "//*[@xlink:href]", 0) +
                      F::rule("R2", "/*[@xsi:noNamespaceSchemaLocation = 'descript.xsd']", 1))
        << "<link xlink:href=\"http://127.0.0.1/\"/>" << descript << QStringList{"<link|R1|error"};
    QTest::newRow("prefixes rdf and dc bound")
        << F::context(F::rule("R1", "//rdf:Description/dc:title", 0))
        << "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:title>Т</dc:title>"
           "</rdf:Description>"
        << descript << QStringList{"<dc:title|R1|error"};
    QTest::newRow("EXSLT sets function")
        << F::context(F::rule("R1", "count(set:distinct(//step/@n)) != count(//step/@n)", 0))
        << "<step n=\"1\"/>\n<step n=\"1\"/>" << descript << QStringList{"ROOT|R1|error"};
    QTest::newRow("rulesContext of this schema")
        << F::context(F::rule("R1", "//para", 1), "http://127.0.0.1/schemas/descript.xsd") << "<x/>"
        << descript << QStringList{"ROOT|R1|error"};
    QTest::newRow("rulesContext of another schema")
        << F::context(F::rule("R1", "//para", 1), "http://127.0.0.1/schemas/proced.xsd") << "<x/>"
        << descript << QStringList{};
    QTest::newRow("identifier by id, then by position")
        << F::context(F::rule("R1", "//none", 0) +
                      "<structureObjectRule id=\"rule-x\"><objectPath allowedObjectFlag=\"0\">"
                      "//para</objectPath><objectUse>Нет</objectUse></structureObjectRule>" +
                      "<structureObjectRule><objectPath allowedObjectFlag=\"0\">//step"
                      "</objectPath><objectUse>Нет</objectUse></structureObjectRule>")
        << "<para/>\n<step/>" << descript
        << QStringList{"<para|rule-x|error", "<step|правило 3|error"};
    QTest::newRow("XPath 2.0 rule warned, others go on")
        << F::context(F::rule("R1", "//para except //step", 0) + F::rule("R2", "//step", 0) +
                      F::rule("R3", "//para[matches(., 'x')]", 0))
        << "<para/>\n<step/>" << descript
        << QStringList{"<step|R2|error", "0|R1|warning", "0|R3|warning"};
    QTest::newRow("pattern that does not compile warned")
        << F::context(F::rule("R1", "//step/@n", 2, "Образец", F::value("pattern", "[a-")))
        << "<step n=\"1\"/>" << descript << QStringList{"0|R1|warning"};
    QTest::newRow("notations: forbidden and unlisted")
        << F::notations({{"png", true}, {"bmp", false}}) << "<x/>" << descript
        << QStringList{"1|нотация bmp|error", "1|нотация gif|error"};
}

void tst_BrexCheck::rules()
{
    QFETCH(QString, contexts);
    QFETCH(QString, body);
    QFETCH(QString, schema);
    QFETCH(QStringList, expected);

    BrexFixtures files;
    files.write(fileA, BrexFixtures::brex(codeA, QString(), contexts));
    // Every document declares notations; they matter only where a BREX rules on them.
    const QString doctype =
        QStringLiteral("<!DOCTYPE dmodule [\n<!NOTATION png SYSTEM \"png\">\n"
                       "<!NOTATION bmp SYSTEM \"bmp\">\n<!NOTATION gif SYSTEM \"gif\">\n]>\n");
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
    QCOMPARE(sources(report), QStringList{files.path(fileA)});
    QCOMPARE(report.errorCount(BrexCheck::kind().id),
             int(wanted.filter(QStringLiteral("|error")).size()));
}

void tst_BrexCheck::findingTellsRuleAndPlace()
{
    using F = BrexFixtures;
    BrexFixtures files;
    const QByteArray brex = F::brex(
        codeA, QString(),
        F::context(
            F::rule("BR-017", "//step/@n", 2, "Номер шага от 1 до 9", F::value("range", "1~9")))
            .replace("<structureObjectRule>", "<structureObjectRule brSeverityLevel=\"sl01\">"));
    const QString brexPath = files.write(fileA, brex);
    const QString document =
        files.write(QStringLiteral("dm.xml"), F::document(codeA, "<step n=\"12\"/>"));

    const FileValidationReport report = check(document);
    QCOMPARE(report.findings.size(), 1);
    const Finding& finding = report.findings.first();
    QCOMPARE(finding.getRule(), QStringLiteral("BR-017"));
    QCOMPARE(finding.getCheck(), BrexCheck::kind().id);
    QCOMPARE(finding.getMsg(), QStringLiteral("Номер шага от 1 до 9 — значение «12» не "
                                              "допускается (уровень важности: sl01)"));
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

    const QString a = codeA + ">";
    const QString aToB = codeA + ">" + codeB;
    const QString bToA = codeB + ">" + codeA;
    const QString fileC = QStringLiteral("DMC-ZV-A-00-00-00-00C-022A-D.xml");
    const QStringList none;
    const QString errorA = QStringLiteral("A|error");
    const QString errorB = QStringLiteral("B|error");

    QTest::newRow("two levels, nearest first")
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{aToB, codeB + ">"} << none
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{errorA, errorB}
        << QString();
    QTest::newRow("a BREX that names itself")
        << QStringList{"docs/" + fileA} << QStringList{codeA + ">" + codeA} << none
        << QStringList{"docs/" + fileA} << QStringList{errorA} << QString();
    QTest::newRow("a loop ends where it comes back")
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{aToB, bToA} << none
        << QStringList{"docs/" + fileA, "docs/" + fileB} << QStringList{errorA, errorB}
        << QString();
    QTest::newRow("missing parent warned by its code")
        << QStringList{"docs/" + fileA} << QStringList{codeA + ">" + codeC} << none
        << QStringList{"docs/" + fileA} << QStringList{"brex-not-found|warning", errorA}
        << QStringLiteral("DMC-ZV-A-00-00-00-00C-022A-D");
    QTest::newRow("BREX not found")
        << none << none << none << none << QStringList{"brex-not-found|warning"}
        << QStringLiteral("DMC-ZV-A-00-00-00-00A-022A-D");
    QTest::newRow("BREX not well-formed")
        << QStringList{"docs/" + fileA} << QStringList{"<dmodule><content><brex>"} << none << none
        << QStringList{"brex-error|error"} << fileA;
    QTest::newRow("not a BREX") << QStringList{"docs/" + fileA}
                                << QStringList{"<dmodule><content/></dmodule>"} << none << none
                                << QStringList{"brex-error|error"}
                                << QStringLiteral("content/brex");
    QTest::newRow("in a rules folder")
        << QStringList{"rules/" + fileA} << QStringList{a} << QStringList{"rules"}
        << QStringList{"rules/" + fileA} << QStringList{errorA} << QString();
    QTest::newRow("rules folder not given")
        << QStringList{"rules/" + fileA} << QStringList{a} << none << none
        << QStringList{"brex-not-found|warning"} << QString();
    QTest::newRow("documents' folder before the rules folders")
        << QStringList{"rules/" + fileA, "docs/" + fileA} << QStringList{a, a}
        << QStringList{"rules"} << QStringList{"docs/" + fileA} << QStringList{errorA} << QString();
    QTest::newRow("parent in a second rules folder")
        << QStringList{"rules/" + fileA, "more/" + fileB} << QStringList{aToB, codeB + ">"}
        << QStringList{"rules", "more"} << QStringList{"rules/" + fileA, "more/" + fileB}
        << QStringList{errorA, errorB} << QString();
    QTest::newRow("highest issue wins")
        << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_002-00_RU-RU.XML",
                       "docs/DMC-ZV-A-00-00-00-00A-022A-D_010-01_RU-RU.XML",
                       "docs/DMC-ZV-A-00-00-00-00A-022A-D_010-00_RU-RU.XML"}
        << QStringList{a, a, a} << none
        << QStringList{"docs/DMC-ZV-A-00-00-00-00A-022A-D_010-01_RU-RU.XML"} << QStringList{errorA}
        << QString();
    QTest::newRow("name in other letter case")
        << QStringList{"docs/dmc-zv-a-00-00-00-00a-022a-d.xml"} << QStringList{a} << none
        << QStringList{"docs/dmc-zv-a-00-00-00-00a-022a-d.xml"} << QStringList{errorA} << QString();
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
    for (int i = 0; i < names.size(); ++i) {
        const QString& content = contents.at(i);
        const int arrow = content.indexOf(QLatin1Char('>'));
        if (content.startsWith(QLatin1Char('<')) || arrow < 0) {
            files.write(names.at(i), content.toUtf8());
            continue;
        }
        const QString code = content.left(arrow);
        // Each BREX forbids one element, named by the letter that tells its code apart.
        const QString letter = code.section(QLatin1Char('-'), 5, 5).right(1);
        files.write(names.at(i), F::brex(code, content.mid(arrow + 1),
                                         F::context(F::rule(letter, "//forbidden", 0))));
    }
    const QString document =
        files.write(QStringLiteral("docs/dm.xml"), F::document(codeA, "<forbidden/>"));
    QStringList folders;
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
    const QByteArray brex =
        F::brex(codeA, QString(),
                F::context(F::rule("R1", "//a | (//b)[last() - 1 to 2]", 0) +
                           F::rule("R2", "//b[matches(., 'x')]", 0) + F::rule("R3", "//b", 0)));
    files.write(fileA, brex);
    const QString first = files.write(QStringLiteral("dm1.xml"), F::document(codeA, "<b/>"));
    const QString second = files.write(QStringLiteral("dm2.xml"), F::document(codeA, "<b/>"));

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
    QCOMPARE(documentFindings(second), QStringList{"R3|error"});
    QCOMPARE(documentFindings(first), QStringList{"R3|error"});
    QCOMPARE(found(rules.runFindings()), unusable);
    for (const Finding& finding : rules.runFindings())
        QCOMPARE(finding.getRelated().file, files.path(fileA));

    rules.startRun();
    QVERIFY(rules.runFindings().isEmpty());
    QCOMPARE(documentFindings(first), QStringList{"R3|error"});
    QCOMPARE(found(rules.runFindings()), unusable);
}

void tst_BrexCheck::hostileInput_data()
{
    QTest::addColumn<QByteArray>("brex");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("kind"); // of the only finding, or empty for none

    using F = BrexFixtures;
    const QByteArray forbidSecret =
        F::brex(codeA, QString(), F::context(F::rule("S", "//*[contains(., 'SECRET')]", 0)));
    QString laughs = QStringLiteral("<!DOCTYPE dmodule [\n<!ENTITY l0 \"хаха\">\n");
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n")
                      .arg(i)
                      .arg(i - 1);
    laughs += QStringLiteral("]>\n");

    QTest::newRow("entity expansion in the document")
        << forbidSecret << F::document(codeA, "<p>&l11;</p>", "descript.xsd", laughs)
        << QStringLiteral("brex-error");
    QTest::newRow("entity expansion in the BREX")
        << QByteArray(forbidSecret)
               .replace("<dmodule", laughs.toUtf8() + "<dmodule")
               .replace("<objectUse>Запрещено", "<objectUse>&l11;")
        << F::document(codeA, "<p/>") << QStringLiteral("brex-error");
    QTest::newRow("external entity not read")
        << forbidSecret
        << F::document(codeA, "<p>&secret;</p>", "descript.xsd",
                       "<!DOCTYPE dmodule [<!ENTITY secret SYSTEM \"secret.txt\">]>\n")
        << QString();
    QTest::newRow("external DTD not fetched")
        << forbidSecret
        << F::document(codeA, "<p/>", "descript.xsd",
                       "<!DOCTYPE dmodule SYSTEM \"http://127.0.0.1:9/dmodule.dtd\">\n")
        << QString();
    QTest::newRow("oversized BREX")
        << QByteArray(forbidSecret)
               .replace("</dmodule>", "<!--" + QByteArray(17 << 20, 'x') + "--></dmodule>")
        << F::document(codeA, "<p/>") << QStringLiteral("brex-error");
}

void tst_BrexCheck::hostileInput()
{
    QFETCH(QByteArray, brex);
    QFETCH(QByteArray, document);
    QFETCH(QString, kind);

    BrexFixtures files;
    files.write(fileA, brex);
    files.write(QStringLiteral("secret.txt"), "SECRET");
    const QString path = files.write(QStringLiteral("dm.xml"), document);
    const FileValidationReport report = check(path);
    QStringList kinds;
    for (const Finding& finding : report.findings)
        kinds << finding.getRule();
    QCOMPARE(kinds, kind.isEmpty() ? QStringList() : QStringList{kind});
}

void tst_BrexCheck::documentWithoutReference()
{
    BrexFixtures files;
    files.write(fileA,
                BrexFixtures::brex(codeA, QString(),
                                   BrexFixtures::context(BrexFixtures::rule("R1", "//p", 0))));
    const QString document =
        files.write(QStringLiteral("dm.xml"), BrexFixtures::document(QString(), "<p/>"));
    const FileValidationReport report = check(document);
    QCOMPARE(report.status(BrexCheck::kind().id), FileValidationReport::Status::Pass);
    QVERIFY(sources(report).isEmpty());
    QVERIFY(report.findings.isEmpty());
}

QTEST_GUILESS_MAIN(tst_BrexCheck)
#include "tst_BrexCheck.moc"
