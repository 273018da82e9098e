/*
 * Tests ValidationErrorModel, the two-level tree of document cards and their finding rows, through
 * QtTest, with a QAbstractItemModelTester checking every change the model makes. Helpers in the
 * anonymous namespace build FileValidationReport values: parser-style diagnostics, conforming
 * reports, and reports of a chosen outcome across the schema, rules and refs checks. The tests
 * hand these to appendErrors, then call flush or let the event loop take the batch. Each test
 * function gets a fresh model from init with the three check kinds set. Xerces is initialised once
 * for the whole case because diagnostic builds SAXParseException objects. The last tests run a
 * real XmlValidationWorker over fixture files and word its reports with FaultText before the model
 * receives them.
 */
#include "FixtureRun.h"

#include "results/ValidationErrorModel.h"
#include "validation/FaultText.h"
#include "validation/XStr.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace {

// Text of the success row of a conforming document whose schema came from a local file or from the
// bundled set, as successRow_data expects.
const QString schemaSuccess = QStringLiteral("Модуль данных соответствует схеме данных");
// Text of the success row when the report's schema source is the network, per the "network" row of
// successRow_data.
const QString standardSuccess =
    QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024");

// A record as the parser makes it, with a line of its own.
Finding diagnostic(const QString& file, const QString& message, uint64_t line)
{
    // The message and path become Xerces strings so the record can start from a SAXParseException,
    // just as the parser raises one.
    const XStr text(message);
    const XStr path(file);
    const XStr noPublicId("");
    // The column is fixed at 1; callers vary only the file, the message and the line.
    const xercesc::SAXParseException exception(text, noPublicId, path, line, 1);
    // The record is an error, so it counts toward the card's errors. The same path is passed again
    // as the file the diagnostic lies in, which filePathRole relies on to point a row at an
    // included schema.
    return Finding(exception, Finding::Error, path);
}

FileValidationReport reportWith(const QString& file, const QVector<uint64_t>& lines)
{
    QVector<Finding> records;
    for (uint64_t line : lines)
        records.append(diagnostic(file, QStringLiteral("Замечание в строке %1").arg(line), line));
    // The schema path given here is what SchemaFilenameRole is expected to return in successRow.
    return FileValidationReport(file, records, false, QStringLiteral("/s/descript.xsd"),
                                SchemaSource::Bundled);
}

// A report with no findings; source selects which success text the row shows, Local by default and
// so schemaSuccess.
FileValidationReport conformingReport(const QString& file,
                                      SchemaSource::DataSource source = SchemaSource::Local)
{
    return FileValidationReport(file, QVector<Finding>(), false, QStringLiteral("/s/descript.xsd"),
                                source);
}

// Built once on first call and returned by reference, so setCheckKinds in init and every test use
// one object. Its second string is the name that headings and failed-check labels show, as
// ruleFindingRows expects.
const CheckKind& rulesKind()
{
    // Fields in order: the id findings are filed under, the display name, then two phrases and an
    // empty last member.
    static const CheckKind kind{QStringLiteral("rules"),
                                QStringLiteral("Бизнес-правила"),
                                QStringLiteral("нарушений бизнес-правил"),
                                QStringLiteral("бизнес-правилам"),
                                {}};
    return kind;
}

// Same as rulesKind for the reference check; its display name heads the reference group in
// ruleFindingRows.
const CheckKind& refsKind()
{
    static const CheckKind kind{QStringLiteral("refs"),
                                QStringLiteral("Ссылки"),
                                QStringLiteral("неразрешённых ссылок"),
                                QStringLiteral("проверке ссылок"),
                                {}};
    return kind;
}

// A document of the given outcome: "broken" (no well-formed XML, with errors of the schema check),
// "no schema found", "schema", "rules" or "refs" (errors of that check, the checks before it
// passed) or "conforming".
FileValidationReport outcomeReport(const QString& name, const QString& outcome, int errors)
{
    // Every outcome document lives under /d/, so its card shows the bare name while FilePathRole
    // keeps the full path.
    const QString path = QStringLiteral("/d/") + name;
    // This constructor takes a message instead of findings. Severity ranks such a report 0, and
    // order_data places it right after broken documents.
    if (outcome == QLatin1String("no schema found"))
        return FileValidationReport(path, QStringLiteral("Не удалось найти схему pm.xsd"), false);
    FileValidationReport report;
    report.filename = path;
    report.schema = QStringLiteral("/s/pm.xsd");
    // A document that is not well-formed also fails the schema check, so schemaFails covers
    // "broken" as well as "schema".
    report.xmlStructureError = outcome == QLatin1String("broken");
    const bool schemaFails = outcome == QLatin1String("schema") || report.xmlStructureError;
    // The checks are walked in the order the model knows them. Each one gets addFindings even with
    // an empty list, so a passing check is on record as made.
    for (const CheckKind& kind : {CheckKind::schema(), rulesKind(), refsKind()}) {
        const bool failing =
            kind.id == outcome || (schemaFails && kind.id == CheckKind::schema().id);
        QVector<Finding> found;
        // Every finding is an error with id "E" at column 1, so the card's count equals errors
        // exactly.
        for (int i = 0; failing && i < errors; ++i)
            found.append(Finding(kind.id, QStringLiteral("E"), Finding::Error, uint64_t(i + 1), 1,
                                 QStringLiteral("Ошибка %1").arg(i + 1)));
        report.addFindings(kind.id, found);
        // A document that is no well-formed XML is read by no other check.
        if (report.xmlStructureError)
            break;
    }
    return report;
}

using Outcomes = QVector<QStringList>; // {name, outcome, errors}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name; init and cleanup
// bracket every test function with a new model.
class tst_ValidationErrorModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void roleNames();
    void successRow_data();
    void successRow();
    void diagnosticRows();
    void ruleFindingRows_data();
    void ruleFindingRows();
    void originalTextAndDeclaration();
    void verdictOfTheReport_data();
    void verdictOfTheReport();
    void notCheckedIsNoFailure_data();
    void notCheckedIsNoFailure();
    void signalOrder();
    void severity_data();
    void severity();
    void sortValue_data();
    void sortValue();
    void emptyFilename();
    void lineRole_data();
    void lineRole();
    void filePathRole_data();
    void filePathRole();
    void sameDocumentTwice();
    void resetEmptyModel();
    void resetFilledModel();
    void currentIndex();
    void batchOfReports();
    void flushTakesWaitingReports();
    void order_data();
    void order();
    void reorderKeepsExpansionAndChosenRow();
    void replaceReport_data();
    void replaceReport();
    void replaceWaitingReport();

    // These three use a real worker on fixture files instead of hand-built reports.
    void followsRealRun();
    void realRunVerdicts_data();
    void realRunVerdicts();

private:
    // The worker's reports reach the model worded, as the window's controller hands them on.
    void connectWorded(XmlValidationWorker& worker);
    // An index into the model by path of rows: {file} or {file, child}; {} for none.
    QModelIndex indexAt(const QVector<int>& path) const;
    // The card of the document of that file name; invalid when there is none.
    QModelIndex cardOf(const QString& name) const;
    // The documents' file names in the order of the cards.
    QStringList cardNames() const;
    // A report taken at once, as the end of a run takes the last ones.
    void take(const FileValidationReport& report);

    // Created in init and deleted in cleanup, so no cards, waiting reports or settings carry from
    // one test function into the next.
    ValidationErrorModel* m_model = nullptr;
    // Checks each signal and index the model produces against the item model rules, failing the
    // running test on any breach.
    QAbstractItemModelTester* m_tester = nullptr;
};

void tst_ValidationErrorModel::initTestCase()
{
    // Xerces must be initialised before any SAXParseException is built in diagnostic.
    xercesc::XMLPlatformUtils::Initialize();
}

void tst_ValidationErrorModel::cleanupTestCase()
{
    // Runs once after every test function, pairing the single Initialize.
    xercesc::XMLPlatformUtils::Terminate();
}

void tst_ValidationErrorModel::init()
{
    m_model = new ValidationErrorModel(this);
    // The same three kinds, in the same order, that outcomeReport and the severity test use. In
    // severity, a check id outside them is the "other" kind.
    m_model->setCheckKinds({CheckKind::schema(), rulesKind(), refsKind()});
    // In QtTest mode a breach is reported as a failure of the current test rather than a fatal
    // stop.
    m_tester = new QAbstractItemModelTester(
        m_model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
}

void tst_ValidationErrorModel::cleanup()
{
    // The tester is deleted before the model, so it is gone before the model is destroyed.
    delete m_tester;
    delete m_model;
}

// Walks down from the invisible root, column 0 at every level. Example: {1, 0} is the first row
// under the second card. An empty path returns the invalid root index, which the "no item" data
// rows rely on.
QModelIndex tst_ValidationErrorModel::indexAt(const QVector<int>& path) const
{
    QModelIndex index;
    for (int row : path)
        index = m_model->index(row, 0, index);
    return index;
}

// A linear scan of the top-level rows by display name, which is the file name without its folder;
// the first match wins, so tests with two cards of one name use indexAt instead.
QModelIndex tst_ValidationErrorModel::cardOf(const QString& name) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex card = m_model->index(row, 0);
        if (card.data(Qt::DisplayRole).toString() == name)
            return card;
    }
    return QModelIndex();
}

// Top-level display names in row order, which is what the order tests compare.
QStringList tst_ValidationErrorModel::cardNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->index(row, 0).data(Qt::DisplayRole).toString());
    return names;
}

// appendErrors only queues the report, since batchOfReports sees no rows right after it. flush
// makes the card now.
void tst_ValidationErrorModel::take(const FileValidationReport& report)
{
    m_model->appendErrors(report);
    m_model->flush();
}

// The scene reads every role by its name: a role of the enumeration without a name, or two roles
// under one name, would reach it as nothing or as the other's value.
void tst_ValidationErrorModel::roleNames()
{
    // Every enumerator of Roles must have a name, and that name must belong to it alone.
    const QHash<int, QByteArray> names = m_model->roleNames();
    const QMetaEnum roles = QMetaEnum::fromType<ValidationErrorModel::Roles>();
    QVERIFY(roles.keyCount() > 0);
    for (int i = 0; i < roles.keyCount(); ++i) {
        const int role = roles.value(i);
        // A value above Qt::UserRole keeps a custom role clear of Qt's built-in roles.
        QVERIFY2(role > Qt::UserRole, roles.key(i)); // none stands for one of Qt's own
        QVERIFY2(!names.value(role).isEmpty(), roles.key(i));
        // Asking which roles carry this name must yield only this role, so no two roles share a
        // name.
        QCOMPARE(names.keys(names.value(role)), QList<int>{role});
    }
    // The built-in display role must still be exported under its usual name next to the custom
    // ones.
    QCOMPARE(names.value(Qt::DisplayRole), QByteArray("display"));
}

void tst_ValidationErrorModel::successRow_data()
{
    QTest::addColumn<SchemaSource::DataSource>("source");
    QTest::addColumn<QString>("text");

    // Local and bundled schemas give the plain schema success text; only a network source gives
    // the standard's text.
    QTest::newRow("local") << SchemaSource::Local << schemaSuccess;
    QTest::newRow("network") << SchemaSource::Network << standardSuccess;
    QTest::newRow("bundled") << SchemaSource::Bundled << schemaSuccess;
}

void tst_ValidationErrorModel::successRow()
{
    QFETCH(SchemaSource::DataSource, source);
    QFETCH(QString, text);

    // A failing card goes first so the conforming one lands at row 1 and the invalid count is
    // already 1.
    take(reportWith(QStringLiteral("/d/bad.xml"), {4}));
    // The spy starts after the first card, so it sees only the effect of the conforming report.
    QSignalSpy invalidCount(m_model, &ValidationErrorModel::invalidFileCountChanged);
    take(conformingReport(QStringLiteral("/d/DMC-1.xml"), source));

    // The conforming report leaves the count at 1, yet the signal fires once carrying 1, so taking
    // a report announces the count even when it does not change.
    QCOMPARE(invalidCount.count(), 1);
    QCOMPARE(invalidCount.at(0).at(0).toInt(), 1);
    QCOMPARE(m_model->invalidFileCount(), 1);

    const QModelIndex file = indexAt({1});
    QCOMPARE(file.data(Qt::DisplayRole).toString(), QStringLiteral("DMC-1.xml"));
    QCOMPARE(file.data(ValidationErrorModel::FilePathRole).toString(),
             QStringLiteral("/d/DMC-1.xml"));
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole), QVariant(true));
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole), QVariant(0));
    QCOMPARE(file.data(ValidationErrorModel::LineNumRole), QVariant(0));
    QCOMPARE(file.data(ValidationErrorModel::SchemaFilenameRole).toString(),
             QStringLiteral("/s/descript.xsd"));
    QCOMPARE(file.data(ValidationErrorModel::XmlStructureErrorRole), QVariant(false));
    // A conforming card has exactly one child, the success row.
    QCOMPARE(m_model->rowCount(file), 1);

    const QModelIndex success = indexAt({1, 0});
    QCOMPARE(success.data(Qt::DisplayRole).toString(), text);
    QCOMPARE(success.data(ValidationErrorModel::ValidationSuccessRole), QVariant(true));
    // Unlike the card, whose FilePathRole is the full path, the success row gives only the file
    // name.
    QCOMPARE(success.data(ValidationErrorModel::FilePathRole).toString(),
             QStringLiteral("DMC-1.xml"));
    QCOMPARE(success.data(ValidationErrorModel::LineNumRole), QVariant(0));
    // The success row has no count and no sort value at all: the variants are invalid, not zero.
    QVERIFY(!success.data(ValidationErrorModel::ErrCountRole).isValid());
    QVERIFY(!success.data(ValidationErrorModel::SortRole).isValid());
    QCOMPARE(m_model->rowCount(success), 0);
}

void tst_ValidationErrorModel::ruleFindingRows_data()
{
    // Each entry is a schema diagnostic line; an empty vector means the schema part conforms.
    QTest::addColumn<QVector<uint64_t>>("schemaLines"); // the schema diagnostics
    QTest::addColumn<QStringList>("levels");            // of the rule findings, in order
    QTest::addColumn<QStringList>("refLevels");         // of the reference findings, in order
    QTest::addColumn<bool>("passes");
    QTest::addColumn<int>("count");

    const QStringList none;
    // Count is the number of errors across all checks; warnings never add to it.
    QTest::newRow("conforms to both") << QVector<uint64_t>{} << none << none << true << 0;
    QTest::newRow("schema conforms, a rule broken")
        << QVector<uint64_t>{} << QStringList{"error"} << none << false << 1;
    // A lone rule warning fails nothing, so the card passes with 0 errors.
    QTest::newRow("schema conforms, a BREX missing")
        << QVector<uint64_t>{} << QStringList{"warning"} << none << true << 0;
    // Count 3 is two schema errors plus the one rule error, with the rule warning left out.
    QTest::newRow("both broken") << QVector<uint64_t>{5, 9} << QStringList{"warning", "error"}
                                 << none << false << 3;
    QTest::newRow("schema conforms, a reference leads nowhere")
        << QVector<uint64_t>{} << none << QStringList{"error"} << false << 1;
    QTest::newRow("schema conforms, an entity unused")
        << QVector<uint64_t>{} << none << QStringList{"warning"} << true << 0;
    // Count 4 is one schema error, one rule error and two reference errors.
    QTest::newRow("all three broken") << QVector<uint64_t>{5} << QStringList{"error"}
                                      << QStringList{"warning", "error", "error"} << false << 4;
}

// Findings of each check follow each other under a heading that names the check, once a check
// beyond the schema found something; no row then claims conformance. A rule's finding names the
// rule in its BREX, a reference's names no file. The card's labels name the checks that failed.
void tst_ValidationErrorModel::ruleFindingRows()
{
    QFETCH(QVector<uint64_t>, schemaLines);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, refLevels);
    QFETCH(bool, passes);
    QFETCH(int, count);

    // Only the exact name "warning" maps to Warning; anything else becomes Error.
    const auto level = [](const QString& name) {
        return name == QLatin1String("warning") ? Finding::Warning : Finding::Error;
    };
    const QString doc = QStringLiteral("/d/DMC-3.xml");
    // With no schema lines the schema part is a conforming report whose findings list is empty.
    FileValidationReport report =
        schemaLines.isEmpty() ? conformingReport(doc) : reportWith(doc, schemaLines);
    QVector<Finding> rules;
    for (int i = 0; i < levels.size(); ++i) {
        rules.append(Finding(rulesKind().id, QStringLiteral("BR-%1").arg(i), level(levels.at(i)),
                             uint64_t(20 + i), 0, QStringLiteral("Текст %1").arg(i)));
        rules.last().setRelated(
            {QStringLiteral("/r/B.XML"), uint32_t(40 + i), Finding::Role::Rule});
    }
    report.addFindings(rulesKind().id, rules);
    QVector<Finding> refs;
    for (int i = 0; i < refLevels.size(); ++i) {
        refs.append(Finding(refsKind().id, QStringLiteral("ref-dm"), level(refLevels.at(i)),
                            uint64_t(10 + i), 3, QStringLiteral("Ссылка %1").arg(i)));
    }
    report.addFindings(refsKind().id, refs);
    take(report);

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole).toBool(), passes);
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole).toInt(), count);
    QCOMPARE(m_model->invalidFileCount(), passes ? 0 : 1);

    // What the rows should be: each group's heading, then its findings.
    QStringList expected;
    QStringList labels;
    // A group with no rows adds nothing. Otherwise it adds a heading, which carries the error
    // count only when there are errors, then its rows. A card label is added only for a group with
    // errors. Example: rule levels {"warning", "error"} give a heading with count 1 and the label
    // "Бизнес-правила 1".
    const auto group = [&](const QString& name, int errors, const QStringList& rows) {
        if (rows.isEmpty())
            return;
        expected << (errors > 0 ? QStringLiteral("# %1: ошибок %2").arg(name).arg(errors)
                                : QStringLiteral("# ") + name);
        expected += rows;
        if (errors > 0)
            labels << QStringLiteral("%1 %2").arg(name).arg(errors);
    };
    QStringList schemaRows;
    for (uint64_t line : schemaLines)
        schemaRows << QStringLiteral("%1: Замечание в строке %1").arg(line);
    QStringList ruleRows;
    for (int i = 0; i < levels.size(); ++i)
        ruleRows << QStringLiteral("%1: [BR-%2] Текст %2").arg(20 + i).arg(i);
    QStringList refRows;
    for (int i = 0; i < refLevels.size(); ++i)
        refRows << QStringLiteral("%1: [ref-dm] Ссылка %2").arg(10 + i).arg(i);
    // The groups must appear in the order schema, rules, refs, matching the order of
    // setCheckKinds.
    group(QStringLiteral("Схема"), schemaLines.size(), schemaRows);
    group(QStringLiteral("Бизнес-правила"), int(levels.count(QStringLiteral("error"))), ruleRows);
    group(QStringLiteral("Ссылки"), int(refLevels.count(QStringLiteral("error"))), refRows);
    // The success row appears only when no group has rows. For example, "schema conforms, a BREX
    // missing" passes yet shows a heading and its warning instead.
    if (expected.isEmpty())
        expected << schemaSuccess;

    QStringList shown;
    for (int i = 0; i < m_model->rowCount(file); ++i) {
        const QModelIndex row = indexAt({0, i});
        const QString text = row.data(Qt::DisplayRole).toString();
        if (row.data(ValidationErrorModel::HeadingRole).toBool()) {
            shown << QStringLiteral("# ") + text;
            QCOMPARE(row.data(ValidationErrorModel::LineNumRole).toInt(), 0);
            continue;
        }
        if (row.data(ValidationErrorModel::ValidationSuccessRole).toBool()) {
            shown << text;
            continue;
        }
        shown << QStringLiteral("%1: %2")
                     .arg(row.data(ValidationErrorModel::LineNumRole).toInt())
                     .arg(text);
        QCOMPARE(row.data(ValidationErrorModel::FilePathRole).toString(), doc);
        // Rule rows are recognised by the id prefix in their text, which works because reference
        // rows start with "[ref-dm]".
        const bool rule = text.startsWith(QStringLiteral("[BR-"));
        QCOMPARE(row.data(ValidationErrorModel::RulesFileRole).toString(),
                 rule ? QStringLiteral("/r/B.XML") : QString());
        if (rule)
            QCOMPARE(row.data(ValidationErrorModel::RulesLineRole).toInt(),
                     40 + text.mid(4, 1).toInt());
    }
    QCOMPARE(shown, expected);
    // Labels name only the checks with errors, in group order, so a warnings-only check gets none.
    QCOMPARE(file.data(ValidationErrorModel::FailedChecksRole).toStringList(), labels);
}

void tst_ValidationErrorModel::diagnosticRows()
{
    const QString doc = QStringLiteral("/d/DMC-2.xml");
    // 3000000000 is above the range of int but fits a 32-bit unsigned value, testing that large
    // line numbers survive.
    FileValidationReport report = reportWith(doc, {7, 1, 3000000000});
    // A document marked as not well-formed still lists all its diagnostics, in the order they were
    // given rather than by line.
    report.xmlStructureError = true;
    take(report);

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole), QVariant(3));
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole), QVariant(false));
    QCOMPARE(file.data(ValidationErrorModel::XmlStructureErrorRole), QVariant(true));
    QCOMPARE(m_model->invalidFileCount(), 1);
    // The count is also readable as a Qt property under the same name.
    QCOMPARE(m_model->property("invalidFileCount").toInt(), 1);
    QCOMPARE(m_model->rowCount(file), 3);

    const QVector<uint> lines = {7, 1, 3000000000u};
    for (int i = 0; i < lines.size(); ++i) {
        const QModelIndex child = indexAt({0, i});
        QCOMPARE(child.data(Qt::DisplayRole).toString(),
                 QStringLiteral("Замечание в строке %1").arg(lines.at(i)));
        const QVariant line = child.data(ValidationErrorModel::LineNumRole);
        // The line must come as an unsigned int variant, so 3000000000 is not turned negative on
        // the way.
        QCOMPARE(line.userType(), int(QMetaType::UInt));
        QCOMPARE(line.toUInt(), lines.at(i));
        QCOMPARE(child.data(ValidationErrorModel::ValidationSuccessRole), QVariant(false));
        QCOMPARE(child.data(ValidationErrorModel::FilePathRole).toString(), doc);
        QCOMPARE(m_model->rowCount(child), 0);
    }
}

// A diagnostic put into Russian gives the parser's text and its declaration's place; one of the
// program's own gives its message as its original and no place.
void tst_ValidationErrorModel::originalTextAndDeclaration()
{
    const QString doc = QStringLiteral("/d/DMC-3.xml");
    // The fourth argument is the parser's untranslated text, which OriginalMessageRole returns
    // while the display shows the translated message.
    Finding translated(doc, QStringLiteral("Элемент «x» не объявлен в схеме"), Finding::Error,
                       QStringLiteral("no declaration found for element 'x'"));
    // A related place of role Declaration feeds DeclarationFileRole and DeclarationLineRole.
    translated.setRelated({QStringLiteral("/s/parts/types.xsd"), 42, Finding::Role::Declaration});
    // A finding with only a path and a message, as the program reports its own faults.
    const Finding own(doc, QStringLiteral("Не удалось открыть файл"));
    take(FileValidationReport(doc, {translated, own}, false, QStringLiteral("/s/descript.xsd")));

    const QModelIndex first = indexAt({0, 0});
    QCOMPARE(first.data(Qt::DisplayRole).toString(), translated.getMsg());
    QCOMPARE(first.data(ValidationErrorModel::OriginalMessageRole).toString(),
             QStringLiteral("no declaration found for element 'x'"));
    QCOMPARE(first.data(ValidationErrorModel::DeclarationFileRole).toString(),
             QStringLiteral("/s/parts/types.xsd"));
    QCOMPARE(first.data(ValidationErrorModel::DeclarationLineRole).toInt(), 42);
    const QModelIndex second = indexAt({0, 1});
    // With no original text given, OriginalMessageRole falls back to the finding's own message.
    QCOMPARE(second.data(ValidationErrorModel::OriginalMessageRole).toString(), own.getMsg());
    QCOMPARE(second.data(ValidationErrorModel::DeclarationFileRole).toString(), QString());
    // With no related place, the declaration file is empty and its line is 0.
    QCOMPARE(second.data(ValidationErrorModel::DeclarationLineRole).toInt(), 0);
}

// The file row shows the verdict and the count the report carries; warnings are not counted and
// may come with a conforming document, after its success row.
void tst_ValidationErrorModel::verdictOfTheReport_data()
{
    QTest::addColumn<bool>("conforms");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("errCount");

    // A warning alone keeps the document conforming; the success row comes first and the warning
    // follows it.
    QTest::newRow("conforming, with a warning")
        << true << QStringList{schemaSuccess, QStringLiteral("Предупреждение")} << 0;
    // Only the error counts, so errCount is 1 despite two rows.
    QTest::newRow("a warning and an error")
        << false << QStringList{QStringLiteral("Предупреждение"), QStringLiteral("Ошибка")} << 1;
}

void tst_ValidationErrorModel::verdictOfTheReport()
{
    QFETCH(bool, conforms);
    QFETCH(QStringList, children);
    QFETCH(int, errCount);

    const QString doc = QStringLiteral("/d/DMC-3.xml");
    // The warning is always present and always first; the error is added only when the case fails.
    QVector<Finding> records{Finding(doc, QStringLiteral("Предупреждение"), Finding::Warning)};
    if (!conforms)
        records.append(Finding(doc, QStringLiteral("Ошибка"), Finding::Error));
    FileValidationReport report(doc, records, false, QStringLiteral("/s/descript.xsd"));
    take(report);

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole), QVariant(conforms));
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole), QVariant(errCount));
    QCOMPARE(m_model->invalidFileCount(), conforms ? 0 : 1);
    QStringList shown;
    QStringList warnings;
    for (int i = 0; i < m_model->rowCount(file); ++i) {
        const QModelIndex child = indexAt({0, i});
        shown << child.data(Qt::DisplayRole).toString();
        if (child.data(ValidationErrorModel::WarningRole).toBool())
            warnings << child.data(Qt::DisplayRole).toString();
    }
    // A failing card has no success row, only its findings in the order given.
    QCOMPARE(shown, children);
    // Only the warning is marked as one: the success row and the error are not.
    QCOMPARE(warnings, QStringList{QStringLiteral("Предупреждение")});
}

// An object that names no schema and need not is neither a conforming nor a failing card.
void tst_ValidationErrorModel::notCheckedIsNoFailure_data()
{
    QTest::addColumn<bool>("notApplicable");
    QTest::addColumn<bool>("notChecked");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<QStringList>("labels");

    // When the schema check is marked not applicable, the card is "not checked": it counts neither
    // as valid nor as invalid, and no label is shown.
    QTest::newRow("schema check does not apply") << true << true << 0 << QStringList();
    // The same check recorded without notApplicable and without findings counts as a failure,
    // labelled with the schema check's name.
    QTest::newRow("schema check could not judge") << false << false << 1 << QStringList{"Схема"};
}

void tst_ValidationErrorModel::notCheckedIsNoFailure()
{
    QFETCH(bool, notApplicable);
    QFETCH(bool, notChecked);
    QFETCH(int, invalid);
    QFETCH(QStringList, labels);

    FileValidationReport report;
    report.filename = QStringLiteral("/d/DML-1.xml");
    // addCheck returns the check's record, so its notApplicable flag can be set in the same
    // statement.
    report.addCheck(CheckKind::schema().id, QStringLiteral("схема не указана")).notApplicable =
        notApplicable;
    take(report);

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::NotCheckedRole), QVariant(notChecked));
    // The card is no success in either case.
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole), QVariant(false));
    QCOMPARE(m_model->invalidFileCount(), invalid);
    // A check that did not apply is no failed check to name on the card.
    QCOMPARE(file.data(ValidationErrorModel::FailedChecksRole).toStringList(), labels);
}

void tst_ValidationErrorModel::signalOrder()
{
    QStringList events;
    // Each signal appends an entry, so the list records how many signals came and in what order.
    connect(m_model, &ValidationErrorModel::invalidFileCountChanged, this,
            [&events](int count) { events << QStringLiteral("invalid %1").arg(count); });
    connect(m_model, &ValidationErrorModel::rowCountChanged, this,
            [&events] { events << QStringLiteral("rows"); });

    // Three reports are queued with no flush between them, so the single flush below takes them as
    // one batch.
    m_model->appendErrors(reportWith(QStringLiteral("/d/a.xml"), {1, 2, 3}));
    m_model->appendErrors(conformingReport(QStringLiteral("/d/b.xml")));
    m_model->appendErrors(reportWith(QStringLiteral("/d/c.xml"), {1}));
    m_model->flush();

    // A batch's rows arrive with their diagnostics under them, counted first.
    const QStringList expected = {
        QStringLiteral("invalid 2"),
        QStringLiteral("rows"),
    };
    // Two of the three reports fail, so the single count signal carries 2, and each signal fires
    // once for the whole batch rather than once per report.
    QCOMPARE(events, expected);
    // The top-level row count is also exposed as the rowCount property.
    QCOMPARE(m_model->property("rowCount").toInt(), 3);
}

void tst_ValidationErrorModel::severity_data()
{
    // How the document fared: "broken" (no well-formed XML), "no schema found", "no schema
    // needed" (an object that names none and need not), or "checked".
    QTest::addColumn<QString>("outcome");
    // Errors of each check, in the order schema, rules, refs, a check of no kind the model
    // knows; -1 when the check was not made.
    QTest::addColumn<QVector<int>>("errors");
    // The rank the model gives: 0 for broken, missing-schema and not-needed documents, 1 for a
    // schema failure, 2 for rules, 3 for refs, 4 for another kind, 5 for conforming.
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("errCount");

    // A broken document has only the schema check recorded, and its two errors are its count.
    QTest::newRow("not well-formed") << "broken" << QVector<int>{2, -1, -1, -1} << 0 << 2;
    // The missing-schema message counts as one error even though rules and refs pass.
    QTest::newRow("schema not found") << "no schema found" << QVector<int>{-1, 0, 0, -1} << 0 << 1;
    // Ranked 0 like the broken cases, though it has no errors at all.
    QTest::newRow("no schema needed")
        << "no schema needed" << QVector<int>{-1, -1, -1, -1} << 0 << 0;
    QTest::newRow("schema fails") << "checked" << QVector<int>{3, -1, -1, -1} << 1 << 3;
    // Count 5 is the errors summed over checks (1 + 4 + 0); rank 1 comes from the schema, the
    // first failing check in order.
    QTest::newRow("schema and rules fail") << "checked" << QVector<int>{1, 4, 0, -1} << 1 << 5;
    QTest::newRow("rules fail") << "checked" << QVector<int>{0, 2, -1, -1} << 2 << 2;
    QTest::newRow("rules and references fail") << "checked" << QVector<int>{0, 1, 6, -1} << 2 << 7;
    QTest::newRow("references fail") << "checked" << QVector<int>{0, 0, 1, -1} << 3 << 1;
    // A failing check outside the three known kinds ranks 4, just above conforming.
    QTest::newRow("a check of another kind fails")
        << "checked" << QVector<int>{0, 0, 0, 1} << 4 << 1;
    // Checks never made do not lower the rank: schema alone, with rules and refs left out, still
    // ranks 5.
    QTest::newRow("conforms to all") << "checked" << QVector<int>{0, 0, 0, -1} << 5 << 0;
    QTest::newRow("conforms to the schema alone")
        << "checked" << QVector<int>{0, -1, -1, -1} << 5 << 0;
}

// The rank the cards are sorted by comes with the document's row, as does its count of errors:
// warnings count in neither.
void tst_ValidationErrorModel::severity()
{
    QFETCH(QString, outcome);
    QFETCH(QVector<int>, errors);
    QFETCH(int, severity);
    QFETCH(int, errCount);

    const QString doc = QStringLiteral("/d/DMC-5.xml");
    const QStringList checks = {CheckKind::schema().id, rulesKind().id, refsKind().id,
                                QStringLiteral("other")};
    FileValidationReport report;
    report.filename = doc;
    if (outcome == QLatin1String("no schema found")) {
        // The message constructor replaces the whole report, filename included.
        report = FileValidationReport(doc, QStringLiteral("Не удалось найти схему d.xsd"), false);
    } else if (outcome == QLatin1String("no schema needed")) {
        // The schema check is recorded as not applicable, and no other check is added because
        // every entry of that row is -1.
        report.addCheck(checks.first(), QStringLiteral("схема не указана")).notApplicable = true;
    } else {
        // For "checked" this leaves the XML well-formed; only "broken" sets the flag.
        report.xmlStructureError = outcome == QLatin1String("broken");
    }
    for (int i = 0; i < checks.size(); ++i) {
        if (errors.at(i) < 0)
            continue;
        // A warning beside the errors of each check: it makes no check fail.
        QVector<Finding> found{Finding(checks.at(i), QStringLiteral("W"), Finding::Warning, 1, 1,
                                       QStringLiteral("Предупреждение"))};
        for (int e = 0; e < errors.at(i); ++e)
            found.append(Finding(checks.at(i), QStringLiteral("E"), Finding::Error, uint64_t(e + 2),
                                 1, QStringLiteral("Ошибка")));
        report.addFindings(checks.at(i), found);
    }
    take(report);

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::SeverityRole), QVariant(severity));
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole), QVariant(errCount));
}

void tst_ValidationErrorModel::sortValue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sortValue");

    // The sort value is the display name lower-cased, so letter case plays no part in name order.
    QTest::newRow("upper case") << QStringLiteral("/d/B.xml") << QStringLiteral("B.xml")
                                << QStringLiteral("b.xml");
    QTest::newRow("lower case") << QStringLiteral("/d/a.xml") << QStringLiteral("a.xml")
                                << QStringLiteral("a.xml");
    // Lower-casing covers Cyrillic too, including the letter Ё.
    QTest::newRow("cyrillic") << QStringLiteral("/d/Ёлка ДМ.XML") << QStringLiteral("Ёлка ДМ.XML")
                              << QStringLiteral("ёлка дм.xml");
}

void tst_ValidationErrorModel::sortValue()
{
    QFETCH(QString, path);
    QFETCH(QString, display);
    QFETCH(QString, sortValue);

    take(conformingReport(path));
    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(Qt::DisplayRole).toString(), display);
    QCOMPARE(file.data(ValidationErrorModel::SortRole).toString(), sortValue);
}

void tst_ValidationErrorModel::emptyFilename()
{
    // A report with an empty path and only a message still becomes a card.
    take(FileValidationReport(QString(), QStringLiteral("Ошибка"), false));
    const QModelIndex file = indexAt({0});
    QVERIFY(file.isValid());
    // Name, path and sort value are all empty, and the message counts as one error.
    QVERIFY(file.data(Qt::DisplayRole).toString().isEmpty());
    QVERIFY(file.data(ValidationErrorModel::FilePathRole).toString().isEmpty());
    QVERIFY(file.data(ValidationErrorModel::SortRole).toString().isEmpty());
    QCOMPARE(file.data(ValidationErrorModel::ErrCountRole), QVariant(1));
}

// The line a row sends the text view to; 0 where there is none.
void tst_ValidationErrorModel::lineRole_data()
{
    QTest::addColumn<QVector<int>>("path");
    QTest::addColumn<int>("line");

    QTest::newRow("diagnostic of line 1") << QVector<int>{0, 0} << 1;
    QTest::newRow("diagnostic of line 42") << QVector<int>{0, 1} << 42;
    // The third row comes from a finding built without a line.
    QTest::newRow("diagnostic without line") << QVector<int>{0, 2} << 0;
    QTest::newRow("file row") << QVector<int>{0} << 0;
    // Row 1 is the conforming b.xml card, placed after the failing a.xml, and its only child is
    // the success row.
    QTest::newRow("success row") << QVector<int>{1, 0} << 0;
    QTest::newRow("no item") << QVector<int>{} << 0;
}

void tst_ValidationErrorModel::lineRole()
{
    QFETCH(QVector<int>, path);
    QFETCH(int, line);

    FileValidationReport report = reportWith(QStringLiteral("/d/a.xml"), {1, 42});
    // These findings are added to the schema check after the two built in, so this one becomes the
    // third row.
    report.addFindings(CheckKind::schema().id,
                       {Finding(QStringLiteral("/d/a.xml"), QStringLiteral("без строки"))});
    take(report);
    take(conformingReport(QStringLiteral("/d/b.xml")));

    QCOMPARE(indexAt(path).data(ValidationErrorModel::LineNumRole).toInt(), line);
}

// The file a row's text view shows: a finding may lie in a schema the document includes.
void tst_ValidationErrorModel::filePathRole_data()
{
    QTest::addColumn<QVector<int>>("path");
    QTest::addColumn<QString>("filename");

    // A card's path is the document's own full path.
    QTest::newRow("file row") << QVector<int>{0} << QStringLiteral("/d/a.xml");
    // The diagnostic's row gives the schema file it lies in, not the document it was found
    // through.
    QTest::newRow("diagnostic of another file")
        << QVector<int>{0, 0} << QStringLiteral("/s/included.xsd");
    // The success row gives the bare file name, as in successRow.
    QTest::newRow("success row") << QVector<int>{1, 0} << QStringLiteral("b.xml");
    QTest::newRow("no item") << QVector<int>{} << QString();
}

void tst_ValidationErrorModel::filePathRole()
{
    QFETCH(QVector<int>, path);
    QFETCH(QString, filename);

    take(FileValidationReport(
        QStringLiteral("/d/a.xml"),
        {diagnostic(QStringLiteral("/s/included.xsd"), QStringLiteral("Ошибка схемы"), 5)}, false));
    take(conformingReport(QStringLiteral("/d/b.xml")));

    const QString result = indexAt(path).data(ValidationErrorModel::FilePathRole).toString();
    QCOMPARE(result, filename);
    // For no item the result must be a null string, not just an empty one; for every other row it
    // must be non-null.
    QCOMPARE(result.isNull(), filename.isNull());
}

void tst_ValidationErrorModel::sameDocumentTwice()
{
    // By name alone, the cards of one name keep the order they arrived in.
    m_model->setErrorsFirst(false);
    const QString doc = QStringLiteral("/d/a.xml");
    take(reportWith(doc, {1}));
    take(reportWith(doc, {2, 3}));

    // A second report of the same path adds a second card instead of replacing the first;
    // replacement goes through replaceReport.
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->invalidFileCount(), 2);
    QCOMPARE(m_model->rowCount(indexAt({0})), 1);
    QCOMPARE(m_model->rowCount(indexAt({1})), 2);
    QCOMPARE(indexAt({1}).data(ValidationErrorModel::ErrCountRole), QVariant(2));
}

void tst_ValidationErrorModel::resetEmptyModel()
{
    QSignalSpy aboutToReset(m_model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy rowCount(m_model, &ValidationErrorModel::rowCountChanged);
    QSignalSpy invalidCount(m_model, &ValidationErrorModel::invalidFileCountChanged);

    // Resetting an empty model still sends the reset pair and a count of 0, but no row removal and
    // no row count change.
    m_model->reset();

    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(rowCount.count(), 0);
    QCOMPARE(invalidCount.count(), 1);
    QCOMPARE(invalidCount.at(0).at(0).toInt(), 0);
}

void tst_ValidationErrorModel::resetFilledModel()
{
    take(reportWith(QStringLiteral("/d/a.xml"), {1, 2}));
    take(conformingReport(QStringLiteral("/d/b.xml")));
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    QSignalSpy rowCount(m_model, &ValidationErrorModel::rowCountChanged);
    QSignalSpy invalidCount(m_model, &ValidationErrorModel::invalidFileCountChanged);

    m_model->reset();

    QCOMPARE(reset.count(), 1);
    // The row count signal fires once because the count falls from 2 to 0.
    QCOMPARE(rowCount.count(), 1);
    QCOMPARE(invalidCount.count(), 1);
    QCOMPARE(invalidCount.at(0).at(0).toInt(), 0);
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->invalidFileCount(), 0);

    // The model takes reports again after a reset.
    take(reportWith(QStringLiteral("/d/c.xml"), {1}));
    QCOMPARE(m_model->invalidFileCount(), 1);
    QCOMPARE(m_model->rowCount(), 1);
}

void tst_ValidationErrorModel::currentIndex()
{
    take(reportWith(QStringLiteral("/d/a.xml"), {1, 2}));
    QSignalSpy changed(m_model, &ValidationErrorModel::currentIndexChanged);

    const QModelIndex second = indexAt({0, 1});
    // Setting a new current index emits currentIndexChanged once.
    m_model->setCurrentIndex(second);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_model->currentIndex(), second);
    QCOMPARE(m_model->property("currentIndex").value<QModelIndex>(), second);

    // Setting the same index again emits nothing.
    m_model->setCurrentIndex(indexAt({0, 1}));
    QCOMPARE(changed.count(), 1);

    // Writing the property goes through the same setter and emits like a direct call.
    m_model->setProperty("currentIndex", QVariant::fromValue(indexAt({0})));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_model->currentIndex(), indexAt({0}));

    // A reset clears the current index without emitting currentIndexChanged.
    m_model->reset();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!m_model->currentIndex().isValid());
}

// Reports that arrive close together become cards together, a frame later, counted.
void tst_ValidationErrorModel::batchOfReports()
{
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy invalidCount(m_model, &ValidationErrorModel::invalidFileCountChanged);
    m_model->appendErrors(reportWith(QStringLiteral("/d/a.xml"), {1}));
    m_model->appendErrors(conformingReport(QStringLiteral("/d/b.xml")));
    m_model->appendErrors(reportWith(QStringLiteral("/d/c.xml"), {1, 2}));
    // Queued reports add no rows until the batch is taken.
    QCOMPARE(m_model->rowCount(), 0);

    // QTRY_COMPARE runs the event loop until the model takes the batch on its own, without flush.
    QTRY_COMPARE(m_model->rowCount(), 3);
    // The whole batch arrives in one insertion, with one count signal.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(invalidCount.count(), 1);
    QCOMPARE(m_model->invalidFileCount(), 2);
    // c.xml with two errors comes before a.xml with one, and the conforming b.xml comes last.
    QCOMPARE(cardNames(), (QStringList{"c.xml", "a.xml", "b.xml"}));

    // The next batch goes among the cards already there.
    m_model->appendErrors(reportWith(QStringLiteral("/d/d.xml"), {1, 2, 3}));
    m_model->appendErrors(conformingReport(QStringLiteral("/d/0.xml")));
    QTRY_COMPARE(m_model->rowCount(), 5);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(m_model->invalidFileCount(), 3);
    // d.xml with three errors rises above c.xml, and the conforming 0.xml sorts by name before
    // b.xml.
    QCOMPARE(cardNames(), (QStringList{"d.xml", "c.xml", "a.xml", "0.xml", "b.xml"}));
}

// What the end of a run and a stop do: the reports still waiting are cards at once, and none
// comes twice.
void tst_ValidationErrorModel::flushTakesWaitingReports()
{
    m_model->appendErrors(reportWith(QStringLiteral("/d/a.xml"), {1}));
    m_model->appendErrors(conformingReport(QStringLiteral("/d/b.xml")));
    m_model->flush();
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->invalidFileCount(), 1);
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    // With nothing waiting, a second flush inserts no rows.
    m_model->flush();
    QCOMPARE(inserted.count(), 0);

    // A reset drops the reports still waiting along with the cards.
    m_model->appendErrors(reportWith(QStringLiteral("/d/c.xml"), {1}));
    // The reset drops the queued report, so the next flush finds nothing.
    m_model->reset();
    m_model->flush();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->invalidFileCount(), 0);
}

void tst_ValidationErrorModel::order_data()
{
    QTest::addColumn<Outcomes>("documents");
    QTest::addColumn<bool>("errorsFirst");
    QTest::addColumn<QStringList>("order");

    const Outcomes documents = {
        {"ok-b.xml", "conforming", "0"}, {"refs-1.xml", "refs", "1"},
        {"rules-1.xml", "rules", "1"},   {"schema-1.xml", "schema", "1"},
        {"broken.xml", "broken", "2"},   {"rules-4.xml", "rules", "4"},
        {"schema-3.xml", "schema", "3"}, {"no-schema.xml", "no schema found", "0"},
        {"ok-a.xml", "conforming", "0"}, {"refs-2.xml", "refs", "2"},
    };
    // Order of rank: broken, missing schema, schema failures, rules, refs, conforming. Within a
    // rank, more errors come first, and conforming cards go by name.
    const QStringList bySeverity = {"broken.xml",  "no-schema.xml", "schema-3.xml", "schema-1.xml",
                                    "rules-4.xml", "rules-1.xml",   "refs-2.xml",   "refs-1.xml",
                                    "ok-a.xml",    "ok-b.xml"};
    Outcomes reversed = documents;
    std::reverse(reversed.begin(), reversed.end());

    QTest::newRow("most serious first") << documents << true << bySeverity;
    // The same documents arriving in reverse must give the same order.
    QTest::newRow("arrival order does not count") << reversed << true << bySeverity;
    // Equal rank and count fall back to name, case ignored, so C.xml follows b.xml.
    QTest::newRow("same outcome and count: by name, letter case aside")
        << Outcomes{{"b.xml", "rules", "2"}, {"C.xml", "rules", "2"}, {"a.xml", "rules", "2"}}
        << true << QStringList{"a.xml", "b.xml", "C.xml"};
    // With errorsFirst off only names count: every file name here is lower-case, so this is plain
    // ascending order.
    QTest::newRow("by name") << documents << false
                             << QStringList{"broken.xml",  "no-schema.xml", "ok-a.xml",
                                            "ok-b.xml",    "refs-1.xml",    "refs-2.xml",
                                            "rules-1.xml", "rules-4.xml",   "schema-1.xml",
                                            "schema-3.xml"};
}

// The order of the cards, whether the reports come in one batch, one by one, or before the order
// is switched to.
void tst_ValidationErrorModel::order()
{
    QFETCH(Outcomes, documents);
    QFETCH(bool, errorsFirst);
    QFETCH(QStringList, order);

    // First pass: every report is queued, the order is set, then one flush takes the batch.
    for (const QStringList& document : documents)
        m_model->appendErrors(
            outcomeReport(document.at(0), document.at(1), document.at(2).toInt()));
    m_model->setErrorsFirst(errorsFirst);
    m_model->flush();
    QCOMPARE(cardNames(), order);

    // Second pass: each report becomes its card at once, so the order must hold under insertion
    // one by one.
    m_model->reset();
    for (const QStringList& document : documents)
        take(outcomeReport(document.at(0), document.at(1), document.at(2).toInt()));
    QCOMPARE(cardNames(), order);

    // Third pass: cards are built under the opposite order, then switching re-sorts them and emits
    // errorsFirstChanged once.
    m_model->reset();
    m_model->setErrorsFirst(!errorsFirst);
    for (const QStringList& document : documents)
        take(outcomeReport(document.at(0), document.at(1), document.at(2).toInt()));
    QSignalSpy changed(m_model, &ValidationErrorModel::errorsFirstChanged);
    m_model->setErrorsFirst(errorsFirst);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cardNames(), order);
}

// A card that moves keeps its state: expanded, its chosen row, the rows under it.
void tst_ValidationErrorModel::reorderKeepsExpansionAndChosenRow()
{
    take(reportWith(QStringLiteral("/d/b.xml"), {1}));
    take(reportWith(QStringLiteral("/d/a.xml"), {5, 6}));
    QCOMPARE(cardNames(), (QStringList{"a.xml", "b.xml"}));
    // ExpandedRole is writable through setData, which reports success.
    QVERIFY(m_model->setData(cardOf(QStringLiteral("b.xml")), true,
                             ValidationErrorModel::ExpandedRole));
    m_model->setCurrentIndex(m_model->index(1, 0, cardOf(QStringLiteral("a.xml"))));
    QSignalSpy currentChanged(m_model, &ValidationErrorModel::currentIndexChanged);

    // In name order a.xml still comes first, so no row moves and the current index is not
    // re-announced.
    m_model->setErrorsFirst(false);
    QCOMPARE(cardNames(), (QStringList{"a.xml", "b.xml"}));
    QCOMPARE(currentChanged.count(), 0);
    m_model->setErrorsFirst(true);
    // A new card goes above both.
    take(reportWith(QStringLiteral("/d/c.xml"), {1, 2, 3}));
    QCOMPARE(cardNames(), (QStringList{"c.xml", "a.xml", "b.xml"}));
    // The new card pushes a.xml down one row, so the current index is announced again, though it
    // still points at the same finding.
    QCOMPARE(currentChanged.count(), 1);

    const QModelIndex chosen = m_model->currentIndex();
    QCOMPARE(chosen.parent(), cardOf(QStringLiteral("a.xml")));
    QCOMPARE(chosen.row(), 1);
    QCOMPARE(chosen.data(ValidationErrorModel::LineNumRole).toInt(), 6);
    QCOMPARE(cardOf(QStringLiteral("b.xml")).data(ValidationErrorModel::ExpandedRole),
             QVariant(true));
    // Cards are collapsed unless set otherwise; only b.xml was expanded.
    QCOMPARE(cardOf(QStringLiteral("a.xml")).data(ValidationErrorModel::ExpandedRole),
             QVariant(false));
    QCOMPARE(cardOf(QStringLiteral("c.xml")).data(ValidationErrorModel::ExpandedRole),
             QVariant(false));
}

void tst_ValidationErrorModel::replaceReport_data()
{
    QTest::addColumn<Outcomes>("replacement"); // one document
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<int>("children"); // rows of the replaced card, headings included

    // Before: b.xml with 2 schema errors, a.xml with 1, c.xml conforming.
    QTest::newRow("more errors, same place") << Outcomes{{"b.xml", "schema", "3"}} << true
                                             << QStringList{"b.xml", "a.xml", "c.xml"} << 2 << 3;
    // One rule error ranks below a.xml's schema error. The card has 2 children, a heading and the
    // finding, because findings beyond the schema bring headings.
    QTest::newRow("fewer errors, moves down") << Outcomes{{"b.xml", "rules", "1"}} << true
                                              << QStringList{"a.xml", "b.xml", "c.xml"} << 2 << 2;
    // The conforming a.xml now sorts by name among the conforming cards, just before c.xml, and
    // its only child is the success row.
    QTest::newRow("now conforms") << Outcomes{{"a.xml", "conforming", "0"}} << true
                                  << QStringList{"b.xml", "a.xml", "c.xml"} << 1 << 1;
    // A broken document ranks first; its single schema error shows as one row with no heading.
    QTest::newRow("now fails, moves up") << Outcomes{{"c.xml", "broken", "1"}} << true
                                         << QStringList{"c.xml", "b.xml", "a.xml"} << 3 << 1;
    // No card has this path, so nothing changes and no rows are counted.
    QTest::newRow("no card of that path") << Outcomes{{"d.xml", "schema", "1"}} << false
                                          << QStringList{"b.xml", "a.xml", "c.xml"} << 2 << 0;
}

// A document checked again takes its card's place in the order; the card stays expanded and
// its counts follow.
void tst_ValidationErrorModel::replaceReport()
{
    QFETCH(Outcomes, replacement);
    QFETCH(bool, replaced);
    QFETCH(QStringList, order);
    QFETCH(int, invalid);
    QFETCH(int, children);

    take(outcomeReport(QStringLiteral("a.xml"), QStringLiteral("schema"), 1));
    take(outcomeReport(QStringLiteral("b.xml"), QStringLiteral("schema"), 2));
    take(outcomeReport(QStringLiteral("c.xml"), QStringLiteral("conforming"), 0));
    const QString name = replacement.at(0).at(0);
    if (replaced)
        QVERIFY(m_model->setData(cardOf(name), true, ValidationErrorModel::ExpandedRole));
    QSignalSpy rowCount(m_model, &ValidationErrorModel::rowCountChanged);

    const FileValidationReport report =
        outcomeReport(name, replacement.at(0).at(1), replacement.at(0).at(2).toInt());
    // The return value tells whether a card of that path was there to replace.
    QCOMPARE(m_model->replaceReport(report), replaced);

    QCOMPARE(cardNames(), order);
    QCOMPARE(m_model->invalidFileCount(), invalid);
    // Replacement keeps the number of cards, so the row count signal never fires.
    QCOMPARE(rowCount.count(), 0);
    if (!replaced)
        return;
    const QModelIndex card = cardOf(name);
    // The card's count and verdict follow the replacing report's own errorCount and conforms.
    QCOMPARE(card.data(ValidationErrorModel::ErrCountRole), QVariant(report.errorCount()));
    QCOMPARE(card.data(ValidationErrorModel::ValidationSuccessRole), QVariant(report.conforms()));
    QCOMPARE(card.data(ValidationErrorModel::ExpandedRole), QVariant(true));
    QCOMPARE(m_model->rowCount(card), children);
}

// A report of a document whose card is still waiting for its batch replaces it all the same.
void tst_ValidationErrorModel::replaceWaitingReport()
{
    m_model->appendErrors(reportWith(QStringLiteral("/d/a.xml"), {1, 2}));
    // The report is still queued, with no flush, and replaceReport still finds and replaces it.
    QVERIFY(m_model->replaceReport(conformingReport(QStringLiteral("/d/a.xml"))));
    // A single card is there at once, holding the conforming version with its success row.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->invalidFileCount(), 0);
    QCOMPARE(indexAt({0, 0}).data(Qt::DisplayRole).toString(), schemaSuccess);
}

void tst_ValidationErrorModel::connectWorded(XmlValidationWorker& worker)
{
    // The lambda runs in the model's context and takes the report by value, so FaultText::word can
    // reword the copy before it is queued.
    connect(&worker, &XmlValidationWorker::errorsForFile, m_model,
            [this](FileValidationReport report) {
                FaultText::word(report);
                m_model->appendErrors(report);
            });
}

void tst_ValidationErrorModel::followsRealRun()
{
    XmlValidationWorker worker;
    connectWorded(worker);
    const QStringList names = {QStringLiteral("two_errors.xml"), QStringLiteral("conforming.xml"),
                               QStringLiteral("broken.xml"), QStringLiteral("no_schema.xml")};

    // Twice, as the window does: the model is emptied before every run.
    for (int run = 0; run < 2; ++run) {
        // Each run starts from an empty model, and the second pass checks that reset leaves
        // nothing behind.
        m_model->reset();
        const QVector<FileValidationReport> reports =
            FixtureRun::run(worker, FixtureRun::schemaDir(), FixtureRun::documents(names));
        // As the window does once it hears of the end of the run.
        m_model->flush();

        QCOMPARE(reports.size(), names.size());
        QCOMPARE(m_model->rowCount(), names.size());
        // Every document but conforming.xml fails, the one without a schema included.
        QCOMPARE(m_model->invalidFileCount(), 3);
        for (int i = 0; i < names.size(); ++i) {
            const QModelIndex file = cardOf(names.at(i));
            QVERIFY2(file.isValid(), qPrintable(names.at(i)));
            QCOMPARE(file.data(ValidationErrorModel::FilePathRole).toString(),
                     reports.at(i).filename);
            // Each card's count must equal the number of findings in its report.
            QCOMPARE(file.data(ValidationErrorModel::ErrCountRole).toInt(),
                     reports.at(i).findings.size());
        }

        const QModelIndex twoErrors = cardOf(names.at(0));
        QCOMPARE(m_model->rowCount(twoErrors), 2);
        QCOMPARE(m_model->index(0, 0, twoErrors).data(ValidationErrorModel::LineNumRole).toInt(),
                 3);
        QCOMPARE(m_model->index(1, 0, twoErrors).data(ValidationErrorModel::LineNumRole).toInt(),
                 5);
        QVERIFY(twoErrors.data(ValidationErrorModel::SchemaFilenameRole)
                    .toString()
                    .endsWith(QStringLiteral("/report.xsd")));

        QCOMPARE(m_model->index(0, 0, cardOf(names.at(1))).data(Qt::DisplayRole).toString(),
                 schemaSuccess);
        const QModelIndex broken = cardOf(names.at(2));
        QCOMPARE(broken.data(ValidationErrorModel::XmlStructureErrorRole), QVariant(true));
        // A broken document shows at least one row; the exact number is left to the parser.
        QVERIFY(m_model->rowCount(broken) >= 1);
        // A document with no schema found is no success.
        QCOMPARE(cardOf(names.at(3)).data(ValidationErrorModel::ValidationSuccessRole),
                 QVariant(false));
    }
}

void tst_ValidationErrorModel::realRunVerdicts_data()
{
    QTest::addColumn<QString>("schemaDir");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("firstRow"); // how the first diagnostic row begins

    // The fixture root comes from the build-defined source directory macro.
    const QString cases = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/app/fixtures/verdict/");
    QTest::newRow("schema with an error")
        << cases + "undefined-type/schemas" << cases + "undefined-type/docs/d.xml"
        << QStringLiteral("Ошибка разбора схемы %1undefined-type/schemas/doc.xsd, строка 4")
               .arg(cases);
    // An error inside an included entity gives a first row naming the entity file and its line,
    // not the document.
    QTest::newRow("error in an external entity")
        << QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas")
        << cases + "external-entity/docs/d.xml"
        << QStringLiteral("В файле %1external-entity/docs/body.ent, строка 2").arg(cases);
}

// What the window shows of a real run: a document that does not conform is shown so, with
// every counted error as a row, whatever file the error lies in.
void tst_ValidationErrorModel::realRunVerdicts()
{
    QFETCH(QString, schemaDir);
    QFETCH(QString, document);
    QFETCH(QString, firstRow);

    XmlValidationWorker worker;
    connectWorded(worker);
    QCOMPARE(FixtureRun::run(worker, schemaDir, {document}).size(), 1);
    m_model->flush();

    const QModelIndex file = indexAt({0});
    QCOMPARE(file.data(ValidationErrorModel::ValidationSuccessRole), QVariant(false));
    QCOMPARE(m_model->invalidFileCount(), 1);
    const int count = file.data(ValidationErrorModel::ErrCountRole).toInt();
    QVERIFY(count > 0);
    // Every counted error is a row and nothing else is, so no success row, heading or warning
    // appears here.
    QCOMPARE(m_model->rowCount(file), count);
    // Only the start of the row is compared; on failure the full text is printed.
    QVERIFY2(indexAt({0, 0}).data(Qt::DisplayRole).toString().startsWith(firstRow),
             qPrintable(indexAt({0, 0}).data(Qt::DisplayRole).toString()));
}

// A main with QCoreApplication and no GUI; its event loop drives QTRY_COMPARE and the model's own
// batching.
QTEST_GUILESS_MAIN(tst_ValidationErrorModel)
#include "tst_ValidationErrorModel.moc"
