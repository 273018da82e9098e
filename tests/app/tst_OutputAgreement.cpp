/*
 * Writes a schema, a BREX library and four documents (clean, schema fault, rule fault, unresolved
 * reference), then runs the program on them in each output format with one and with two jobs. A
 * from* method for each format reads its output into one Outcome shape: per document a verdict,
 * "check=count" errors and "line|rule" findings, plus the run's own findings. Each Outcome is
 * compared with expected(), which is built from the fault lines recorded in initTestCase, and
 * describe renders both when they differ. sarifDescribesTheRulesItCites separately checks that
 * each cited SARIF rule carries its own wording.
 */
#include "../brex/BrexFixtures.h"
#include "../results/WorkbookContents.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

// One folder with a document of each outcome, checked with the schema, the business rules and
// the references, read back from every output: each says the same of each document (verdict,
// errors of each check, rule and line of each finding) and tells what the run found about
// itself once, whether one document is checked at a time or two.
class tst_OutputAgreement : public QObject
{
    Q_OBJECT

private slots:
    // Fills m_names and m_lines, which expected, fromText and fromSarif rely on, so it must run
    // before any test.
    void initTestCase();
    void everyOutputSaysTheSame_data();
    void everyOutputSaysTheSame();
    void sarifDescribesTheRulesItCites();

private:
    // Equality compares all three fields; the lists are ordered, so findings or errors in another
    // order make two documents differ.
    struct Document
    {
        // Starts as conforming, so a document an output says nothing against stays conforming.
        bool conforms = true;
        // "check=errors" for each check that found errors, in the order of the checks.
        QStringList errors;
        // "line|rule" of each finding; a schema diagnostic's rule is "schema".
        QStringList findings;
        bool operator==(const Document& other) const
        {
            return conforms == other.conforms && errors == other.errors &&
                   findings == other.findings;
        }
    };
    // Documents are keyed by file name, so paths in any form compare alike; equality needs the
    // same keys, the same documents and the same run findings in the same order.
    struct Outcome
    {
        QMap<QString, Document> documents;
        // The rule of each finding about the run.
        QStringList runFindings;
        bool operator==(const Outcome& other) const
        {
            return documents == other.documents && runFindings == other.runFindings;
        }
    };

    // Returns standard output and stores the exit code in status; on a 60 s timeout it returns an
    // empty string and leaves status as it was.
    QString run(const QStringList& arguments, int* status) const;
    Outcome fromText(const QString& text) const;
    Outcome fromJson(const QString& text) const;
    Outcome fromJUnit(const QString& text) const;
    Outcome fromSarif(const QString& text) const;
    Outcome fromWorkbook(const QString& path) const;
    Outcome expected(bool schemaChecked) const;
    static QString describe(const Outcome& outcome);

    // Holds every written file; its root is the working directory of each run.
    BrexFixtures m_files;
    // The four document names in the order a, b, c, d.
    QStringList m_names;
    // The line of each document's fault.
    QMap<QString, int> m_lines;
};

namespace {

// brexCode names the BREX each document cites; present has a document in the library, so a
// reference to it resolves, while absent has none.
const QString brexCode = QStringLiteral("ZV-A-00-00-00-00A-022A-D");
const QString present = QStringLiteral("ZV-A-00-00-00-00A-040A-D");
const QString absent = QStringLiteral("ZV-A-00-00-00-00A-099A-D");

// The check's id from the name a person reads.
QString checkOfName(const QString& name)
{
    if (name == QStringLiteral("Схема"))
        return QStringLiteral("schema");
    if (name == QStringLiteral("Бизнес-правила"))
        return QStringLiteral("rules");
    return name == QStringLiteral("Ссылки") ? QStringLiteral("refs") : name;
}

// A dmRef element whose dmRefIdent holds whatever BrexFixtures::dmCode writes for the code.
QString reference(const QString& code)
{
    return QStringLiteral("<dmRef><dmRefIdent>%1</dmRefIdent></dmRef>")
        .arg(BrexFixtures::dmCode(code));
}

// 1-based line of the last occurrence of piece, counted as the newlines before it plus one. For
// example, "x\ny\n<forbidden/>" gives 3 for "<forbidden".
int lineOf(const QByteArray& text, const QByteArray& piece)
{
    return text.left(text.lastIndexOf(piece)).count('\n') + 1;
}

// "L:C: level: text" as the text output and JUnit write a finding; empty when it is not one.
QString findingKey(const QString& located)
{
    // Captures the line and the message; the column and the level are matched but dropped.
    static const QRegularExpression form(
        QStringLiteral("^(\\d+):\\d+: (?:warning|error|fatal error): (.*)$"));
    const QRegularExpressionMatch match = form.match(located);
    if (!match.hasMatch())
        return QString();
    // A bracketed rule at the start of the message, for example "[ZV-7] Нельзя". Without one the
    // finding is keyed as a schema diagnostic: "12:5: error: text" gives "12|schema".
    static const QRegularExpression rule(QStringLiteral("^\\[([^\\]]+)\\] "));
    const QRegularExpressionMatch ruled = rule.match(match.captured(2));
    return match.captured(1) + QLatin1Char('|') +
           (ruled.hasMatch() ? ruled.captured(1) : QStringLiteral("schema"));
}

} // namespace

void tst_OutputAgreement::initTestCase()
{
    using F = BrexFixtures;
    // para is a plain string element, so an attribute on it breaks the schema; forbidden and dmRef
    // are allowed by the schema and are caught only by the rules and the reference check.
    m_files.write(
        QStringLiteral("schemas/descript.xsd"),
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
        "<xs:element name=\"dmodule\"><xs:complexType><xs:sequence>\n"
        "<xs:element name=\"identAndStatusSection\"><xs:complexType><xs:sequence><xs:any "
        "processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence>"
        "</xs:complexType></xs:element>\n"
        "<xs:element name=\"content\"><xs:complexType><xs:choice minOccurs=\"0\" "
        "maxOccurs=\"unbounded\">\n<xs:element name=\"para\" type=\"xs:string\"/>\n"
        "<xs:element name=\"forbidden\"/>\n<xs:element name=\"dmRef\"><xs:complexType>"
        "<xs:sequence><xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
        "</xs:sequence></xs:complexType></xs:element>\n</xs:choice></xs:complexType>"
        "</xs:element>\n</xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n");
    // ZV-8 is XPath 2.0: it cannot be evaluated, whatever the document.
    m_files.write(QStringLiteral("library/DMC-%1_001-00_RU-RU.XML").arg(brexCode),
                  F::brex(brexCode, QString(),
                          F::context(F::rule("ZV-7", "//forbidden", 0, "Нельзя") +
                                     F::rule("ZV-8", "//para except //forbidden", 0))));
    // Puts a document with the code present into the library, so the reference in a-clean.xml
    // resolves under --refs-dir library.
    m_files.write(QStringLiteral("library/DMC-%1_001-00_RU-RU.XML").arg(present),
                  F::document(brexCode, "<para>т</para>"));

    // Names sort a to d, matching the QMap order of an Outcome. Each body puts its fault on the
    // second line, after a valid para.
    const QVector<QPair<QString, QByteArray>> documents = {
        {QStringLiteral("a-clean.xml"), "<para>т</para>\n" + reference(present).toUtf8()},
        {QStringLiteral("b-schema.xml"), "<para>т</para>\n<para undeclared=\"1\">т</para>"},
        {QStringLiteral("c-rules.xml"), "<para>т</para>\n<forbidden/>"},
        {QStringLiteral("d-refs.xml"), "<para>т</para>\n" + reference(absent).toUtf8()},
    };
    // The text that marks each document's fault line, kept parallel to documents; the clean
    // document has none and gets no entry in m_lines.
    const QByteArray faults[] = {QByteArray(), "<para undeclared", "<forbidden", "</dmRef>"};
    for (int i = 0; i < documents.size(); ++i) {
        // The recorded line is taken from the full written text, so it accounts for whatever
        // BrexFixtures::document puts around the body.
        const QByteArray text = F::document(brexCode, QString::fromUtf8(documents.at(i).second));
        m_files.write(QStringLiteral("docs/") + documents.at(i).first, text);
        m_names << documents.at(i).first;
        if (!faults[i].isEmpty())
            m_lines.insert(documents.at(i).first, lineOf(text, faults[i]));
    }
}

// Every document conforms except the ones failed below. With schemaChecked false (--checks
// rules,refs), b-schema.xml stays conforming. The run finding ZV-8 is expected in both cases.
tst_OutputAgreement::Outcome tst_OutputAgreement::expected(bool schemaChecked) const
{
    Outcome outcome;
    for (const QString& name : m_names)
        outcome.documents.insert(name, Document());
    // Replaces, not appends: each failing document has exactly one check with one error and one
    // finding, for example "12|ZV-7" when m_lines holds 12 for c-rules.xml.
    const auto fails = [&](const QString& name, const QString& check, const QString& rule) {
        Document& document = outcome.documents[name];
        document.conforms = false;
        document.errors = QStringList{check + QStringLiteral("=1")};
        document.findings = QStringList{QStringLiteral("%1|%2").arg(m_lines.value(name)).arg(rule)};
    };
    if (schemaChecked)
        fails(QStringLiteral("b-schema.xml"), QStringLiteral("schema"), QStringLiteral("schema"));
    fails(QStringLiteral("c-rules.xml"), QStringLiteral("rules"), QStringLiteral("ZV-7"));
    fails(QStringLiteral("d-refs.xml"), QStringLiteral("refs"), QStringLiteral("ref-dm"));
    outcome.runFindings = QStringList{QStringLiteral("ZV-8")};
    return outcome;
}

// One line per document, for example "c-rules.xml fails [rules=1] [12|ZV-7]", then a "run:" line;
// used only in failure messages.
QString tst_OutputAgreement::describe(const Outcome& outcome)
{
    QStringList lines;
    for (auto it = outcome.documents.cbegin(); it != outcome.documents.cend(); ++it) {
        lines << QStringLiteral("%1 %2 [%3] [%4]")
                     .arg(it.key(), it->conforms ? "conforms" : "fails",
                          it->errors.join(QLatin1Char(' ')), it->findings.join(QLatin1Char(' ')));
    }
    lines << QStringLiteral("run: ") + outcome.runFindings.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

QString tst_OutputAgreement::run(const QStringList& arguments, int* status) const
{
    QProcess process;
    // The root as working directory lets the relative paths schemas, library and docs resolve.
    process.setWorkingDirectory(m_files.path(QString()));
    process.start(QStringLiteral(ZV_PROGRAM),
                  QStringList{"--check", "--schemas", "schemas", "--brex-dir", "library",
                              "--refs-dir", "library"} +
                      arguments + QStringList{"docs"});
    if (!process.waitForFinished(60000))
        return QString();
    *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the text report line by line and stops at the "Итого:" totals line. A line under the docs
// path is a finding of the document last named, a "file:line: level: [rule]" line elsewhere is a
// run finding, and any other line that names a document selects it and yields its error counts.
tst_OutputAgreement::Outcome tst_OutputAgreement::fromText(const QString& text) const
{
    Outcome outcome;
    const QString docs = m_files.path(QStringLiteral("docs")) + QLatin1Char('/');
    static const QRegularExpression count(
        QStringLiteral("(Несоответствий схеме|[Нн]арушений бизнес-правил|[Нн]еразрешённых "
                       "ссылок)(?: в файле [^:]+)?: (\\d+)"));
    static const QRegularExpression runFinding(
        QStringLiteral("^[^:]+:\\d+: (?:warning|error): \\[([^\\]]+)\\] "));
    Document* current = nullptr;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("Итого:")))
            break;
        if (line.startsWith(docs)) {
            // The colon searched for from the end of the docs prefix is the one closing the file
            // name, so "…/docs/c-rules.xml:12:5: error: [ZV-7] …" leaves "12:5: error: [ZV-7] …".
            const QString rest = line.mid(line.indexOf(QLatin1Char(':'), docs.size()) + 1);
            // With no document selected the finding is dropped.
            if (current)
                current->findings << findingKey(rest);
            continue;
        }
        // Tested only after the docs prefix, so a document's own finding is never taken for a run
        // finding.
        const QRegularExpressionMatch run = runFinding.match(line);
        if (run.hasMatch()) {
            outcome.runFindings << run.captured(1);
            continue;
        }
        // A line naming no document clears the selection, so findings after it are not credited to
        // an earlier document.
        current = nullptr;
        for (const QString& name : m_names) {
            if (line.contains(name))
                current = &outcome.documents[name];
        }
        if (!current)
            continue;
        // The count text may be followed by "в файле …"; each number is filed under the check that
        // its leading word names.
        auto counts = count.globalMatch(line);
        while (counts.hasNext()) {
            const QRegularExpressionMatch found = counts.next();
            const QString what = found.captured(1);
            const QString check =
                what.startsWith(QStringLiteral("Несоответствий")) ? QStringLiteral("schema")
                : what.contains(QStringLiteral("арушений"))       ? QStringLiteral("rules")
                                                                  : QStringLiteral("refs");
            current->errors << check + QLatin1Char('=') + found.captured(2);
            current->conforms = false;
        }
    }
    return outcome;
}

// One JSON object per line. The object with "totals" carries the run findings, and each other
// object is a document keyed by the file name of its "path".
tst_OutputAgreement::Outcome tst_OutputAgreement::fromJson(const QString& text) const
{
    Outcome outcome;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.contains(QStringLiteral("totals"))) {
            for (const QJsonValue& finding : object["totals"]["runFindings"].toArray())
                outcome.runFindings << finding["rule"].toString();
            continue;
        }
        Document& document = outcome.documents[QFileInfo(object["path"].toString()).fileName()];
        document.conforms = object["conforms"].toBool();
        const QJsonObject checks = object["checks"].toObject();
        // A fixed order, matching the order expected() uses. A status other than "fail" with a
        // non-zero count adds a "contradiction in" entry, which makes the comparison fail.
        for (const QString& check : QStringList{"schema", "rules", "refs"}) {
            const QJsonObject status = checks.value(check).toObject();
            // The status and the count say the same.
            if (status.value(QStringLiteral("status")).toString() == QLatin1String("fail"))
                document.errors << check + QLatin1Char('=') +
                                       QString::number(status["errors"].toInt());
            else if (status.value(QStringLiteral("errors")).toInt() != 0)
                document.errors << QStringLiteral("contradiction in ") + check;
        }
        // Schema findings are keyed "schema" whatever their rule id, as expected() records them.
        for (const QJsonValue& finding : object["findings"].toArray()) {
            const QString check = finding["check"].toString();
            document.findings << QStringLiteral("%1|%2")
                                     .arg(finding["line"].toInt())
                                     .arg(check == QLatin1String("schema")
                                              ? check
                                              : finding["rule"].toString());
        }
    }
    return outcome;
}

// A testcase element selects the document by file name, and a document without a failure element
// stays conforming. The failure's message gives the counts per check, its text lists the findings
// one per line, and system-err lists the run findings.
tst_OutputAgreement::Outcome tst_OutputAgreement::fromJUnit(const QString& text) const
{
    Outcome outcome;
    QXmlStreamReader xml(text);
    Document* current = nullptr;
    // A Cyrillic check name, with hyphens allowed, and its count. Reading from the first '(' skips
    // the overall total, so "(Бизнес-правила: 1)" gives "rules=1".
    static const QRegularExpression count(QStringLiteral("([А-Яа-я-]+): (\\d+)"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testcase")) {
            current =
                &outcome.documents[QFileInfo(xml.attributes().value("name").toString()).fileName()];
        } else if (xml.name() == QLatin1String("failure") && current) {
            current->conforms = false;
            // "Ошибок: 1 (Бизнес-правила: 1)"
            const QString message = xml.attributes().value("message").toString();
            const QString counts = message.mid(message.indexOf(QLatin1Char('(')));
            auto found = count.globalMatch(counts);
            while (found.hasNext()) {
                const QRegularExpressionMatch match = found.next();
                current->errors << checkOfName(match.captured(1)) + QLatin1Char('=') +
                                       match.captured(2);
            }
            for (const QString& line : xml.readElementText().split(QLatin1Char('\n')))
                current->findings << findingKey(line);
        } else if (xml.name() == QLatin1String("system-err")) {
            // Each line "word: [rule] …" contributes its rule.
            static const QRegularExpression rule(QStringLiteral("^\\w+: \\[([^\\]]+)\\]"));
            for (const QString& line : xml.readElementText().split(QLatin1Char('\n')))
                outcome.runFindings << rule.match(line).captured(1);
        }
    }
    return outcome;
}

tst_OutputAgreement::Outcome tst_OutputAgreement::fromSarif(const QString& text) const
{
    Outcome outcome;
    // A document without results is one SARIF has nothing to say about: it conforms.
    for (const QString& name : m_names)
        outcome.documents.insert(name, Document());
    // Only the first run is read.
    const QJsonObject run = QJsonDocument::fromJson(text.toUtf8())["runs"][0].toObject();
    QMap<QString, QMap<QString, int>> errors;
    for (const QJsonValue& result : run["results"].toArray()) {
        const QString uri =
            result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].toString();
        // The uri is a file URL; it is turned into a local path so its file name matches m_names.
        const QString name = QFileInfo(QUrl(uri).toLocalFile()).fileName();
        const QString check = result["properties"]["check"].toString();
        Document& document = outcome.documents[name];
        document.findings
            << QStringLiteral("%1|%2")
                   .arg(result["locations"][0]["physicalLocation"]["region"]["startLine"].toInt())
                   .arg(check == QLatin1String("schema") ? check : result["ruleId"].toString());
        // Every result adds a finding, but only results at level "error" fail the document and
        // count toward its errors.
        if (result["level"].toString() == QLatin1String("error")) {
            document.conforms = false;
            ++errors[name][check];
        }
    }
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        // The tally is written in the fixed check order, and only for checks that had an error.
        for (const QString& check : QStringList{"schema", "rules", "refs"}) {
            if (it->contains(check))
                outcome.documents[it.key()].errors
                    << check + QLatin1Char('=') + QString::number(it->value(check));
        }
    }
    // The run's own findings are the tool execution notifications, identified by descriptor id.
    for (const QJsonValue& note : run["invocations"][0]["toolExecutionNotifications"].toArray())
        outcome.runFindings << note["descriptor"]["id"].toString();
    return outcome;
}

// Row 8 names the checks from column 6 onward. Each following row, up to the first with an empty
// column 1, is a document: name in column 1, verdict in 3, total in 4, description in 5, one cell
// per check from column 6. The findings themselves come from the "Замечания" sheet.
tst_OutputAgreement::Outcome tst_OutputAgreement::fromWorkbook(const QString& path) const
{
    Outcome outcome;
    const WorkbookContents book = WorkbookContents::read(path);
    // An unreadable workbook yields an empty Outcome, which cannot equal the expected one.
    if (!book.ok()) {
        qWarning() << book.failure();
        return outcome;
    }
    QStringList checks;
    for (int column = 6; !book.text(8, column).isEmpty(); ++column)
        checks << checkOfName(book.text(8, column));
    for (int row = 9; !book.text(row, 1).isEmpty(); ++row) {
        Document& document = outcome.documents[book.text(row, 1)];
        document.conforms = book.text(row, 3) == QStringLiteral("Соответствует");
        int total = 0;
        for (int i = 0; i < checks.size(); ++i) {
            // Only a cell reading "Не соответствует: N" counts; any other cell adds no error for
            // that check.
            static const QRegularExpression failed(QStringLiteral("^Не соответствует: (\\d+)$"));
            const QRegularExpressionMatch match = failed.match(book.text(row, 6 + i));
            if (match.hasMatch()) {
                document.errors << checks.at(i) + QLatin1Char('=') + match.captured(1);
                total += match.captured(1).toInt();
            }
        }
        // The count over all checks is the sum of theirs.
        if (book.text(row, 4).toInt() != total)
            document.errors << QStringLiteral("total ") + book.text(row, 4);
        // Every finding with a line names it in the description.
        const QString description = book.text(row, 5);
        // Lines other than "-" that lack ". Строка " are recorded as findings without a line,
        // which makes the comparison fail.
        for (const QString& line : description.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line != QLatin1String("-") && !line.contains(QStringLiteral(". Строка ")))
                document.findings << QStringLiteral("no line: ") + line;
        }
    }
    const QJsonObject sheets = book.value(QStringLiteral("otherSheets")).toObject();
    // Row 0 is the header. The columns are file name, check name, rule and line; schema findings
    // are keyed "schema".
    const QJsonArray rows = sheets["Замечания"]["values"].toArray();
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonArray cells = rows.at(i).toArray();
        const QString check = checkOfName(cells.at(1).toString());
        outcome.documents[cells.at(0).toString()].findings
            << QStringLiteral("%1|%2")
                   .arg(cells.at(3).toInt())
                   .arg(check == QLatin1String("schema") ? check : cells.at(2).toString());
    }
    // The header is skipped; column 1 of each row is the rule of a run finding.
    const QJsonArray runRows = sheets["О проверке"]["values"].toArray();
    for (int i = 1; i < runRows.size(); ++i)
        outcome.runFindings << runRows.at(i).toArray().at(1).toString();
    return outcome;
}

// Each of the five formats runs with every check, then with only rules and references, where
// schemaChecked is false.
void tst_OutputAgreement::everyOutputSaysTheSame_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("schemaChecked");

    const QStringList formats = {"text", "json", "junit", "sarif", "xlsx"};
    for (const QString& format : formats)
        QTest::newRow(qPrintable(format)) << format << QStringList() << true;
    // The rules and the references alone: the schema's fault is nobody's business.
    for (const QString& format : formats) {
        QTest::newRow(qPrintable(format + QStringLiteral(", --checks rules,refs")))
            << format << QStringList{"--checks", "rules,refs"} << false;
    }
}

// Runs the program twice, with --jobs 1 and --jobs 2, reads each output with its format's parser,
// and requires both Outcomes to match expected(). For text and JSON the two outputs must also be
// identical, so their order does not depend on the number of jobs.
void tst_OutputAgreement::everyOutputSaysTheSame()
{
    QFETCH(QString, format);
    QFETCH(QStringList, options);
    QFETCH(bool, schemaChecked);

    QVector<Outcome> outcomes;
    QStringList texts;
    for (const QString& jobs : QStringList{"1", "2"}) {
        QStringList arguments = options + QStringList{"--jobs", jobs};
        // A separate workbook per job count, so the second run does not overwrite the first.
        const QString workbook = m_files.path(QStringLiteral("report-%1.xlsx").arg(jobs));
        arguments << (format == QLatin1String("xlsx") ? QStringList{"--report", workbook}
                                                      : QStringList{"--format", format});
        int status = -1;
        const QString text = run(arguments, &status);
        // At least one document fails in both kinds of row, so each run is expected to exit with
        // status 1.
        QCOMPARE(status, 1);
        texts << text;
        if (format == QLatin1String("text"))
            outcomes << fromText(text);
        else if (format == QLatin1String("json"))
            outcomes << fromJson(text);
        else if (format == QLatin1String("junit"))
            outcomes << fromJUnit(text);
        else if (format == QLatin1String("sarif"))
            outcomes << fromSarif(text);
        else
            outcomes << fromWorkbook(workbook);
    }
    const Outcome wanted = expected(schemaChecked);
    // Only the first comparison prints the wanted Outcome; the second shows just what was read.
    QVERIFY2(outcomes.at(0) == wanted,
             qPrintable(describe(outcomes.at(0)) + "\n--- wanted:\n" + describe(wanted)));
    QVERIFY2(outcomes.at(1) == wanted, qPrintable(describe(outcomes.at(1))));
    if (format == QLatin1String("text") || format == QLatin1String("json"))
        QCOMPARE(texts.at(1), texts.at(0));
    if (format == QLatin1String("text")) {
        // The text ends with a newline, so the section at -2 is the totals line. With the schema
        // checked only a-clean.xml conforms (1 against 3); without it b-schema.xml conforms too (2
        // against 2).
        QCOMPARE(texts.at(0).section(QLatin1Char('\n'), -2, -2),
                 schemaChecked
                     ? QStringLiteral("Итого: проверено документов 4, соответствуют схеме, "
                                      "бизнес-правилам и проверке ссылок 1, не соответствуют 3")
                     : QStringLiteral("Итого: проверено документов 4, соответствуют "
                                      "бизнес-правилам и проверке ссылок 2, не соответствуют 2"));
    }
}

// A rule a result cites is described as its owner words it: a business rule by its own
// statement in the BREX, a schema fault by the program's wording of the parser's message.
void tst_OutputAgreement::sarifDescribesTheRulesItCites()
{
    // Runs every check in SARIF. For each result, the rule at its ruleIndex must carry the same
    // id, and the rule descriptions are gathered by id.
    int status = -1;
    const QJsonObject log =
        QJsonDocument::fromJson(run({"--format", "sarif"}, &status).toUtf8())["runs"][0].toObject();
    QCOMPARE(status, 1);
    const QJsonArray rules = log["tool"]["driver"]["rules"].toArray();
    QMap<QString, QString> described;
    for (const QJsonValue& result : log["results"].toArray()) {
        // An index out of range gives an empty object, whose id will not match, so the QCOMPARE
        // catches it.
        const QJsonObject rule = rules.at(result["ruleIndex"].toInt()).toObject();
        QCOMPARE(rule["id"].toString(), result["ruleId"].toString());
        described.insert(rule["id"].toString(), rule["shortDescription"]["text"].toString());
    }
    // "Нельзя" is the statement given to ZV-7 in the BREX that initTestCase wrote.
    QCOMPARE(described.value(QStringLiteral("ZV-7")), QStringLiteral("Нельзя"));
    // The undeclared attribute in b-schema.xml is cited under this parser rule id, described in
    // the program's own words.
    QCOMPARE(described.value(QStringLiteral("AttNotDefinedForElement")),
             QStringLiteral("Атрибут «…» не объявлен для элемента «…»"));
}

// Runs with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(tst_OutputAgreement)
#include "tst_OutputAgreement.moc"
