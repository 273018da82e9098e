/*
 * Tests ExcelReportWriter end to end: each test builds FileValidationReport values, has a writer
 * save them as a workbook in a fresh scratch folder, then reads the file back through
 * WorkbookContents to check sheets, cell text and types, styles, borders, sizes and totals.
 * writeAndRead is the shared path for most tests: it sets the schema set, writes report.xlsx under
 * m_dir and hands back the parsed workbook. init replaces m_dir before every test, so no test sees
 * files left by another. The static members cellText and pathRefusal are checked directly. Failure
 * tests wrap only the write call in an UnprivilegedFileAccess or FileSizeLimit scope, and use
 * fileBytes and writeBytes to seed and inspect raw files.
 */
#include "FileSizeLimit.h"
#include "UnprivilegedFileAccess.h"
#include "WorkbookContents.h"

#include "results/ExcelReportWriter.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the whole message errorString() must equal, with the path and the cause put into fixed
// text. With an empty cause and the final period chopped, it gives the prefix that ends just after
// "Причина: ", which failedSaveKeepsExistingReport uses.
QString writeError(const QString& path, const QString& cause)
{
    return QStringLiteral("Ошибка записи файла отчёта %1.\nПричина: %2.").arg(path, cause);
}
// The address a writer is given for a downloaded schema set.
const QString networkAddress = QStringLiteral("https://schemas.example/");
// Conclusion expected in column 3 for a report whose third constructor argument is true, i.e. a
// document that is not well-formed; documentRows and totals expect it in place of the usual
// verdict.
const QString structureConclusion =
    QStringLiteral("Документ не соответствует спецификации XML и не может быть корректно "
                   "проверен на соответствие схеме данных");

// Wraps each message in a two-argument Finding for file, keeping their order; an empty list gives
// no findings. The expectations in this file count such findings as errors and list them in the
// description.
QVector<Finding> diagnostics(const QString& file, const QStringList& messages)
{
    QVector<Finding> result;
    for (const QString& message : messages)
        result.append(Finding(file, message));
    return result;
}

// Reads a whole file; a file that cannot be opened gives an empty array, so a comparison with the
// expected bytes fails instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when the file opened and every byte was written; a short write counts as failure.
// Used to put an older file at the target before a save.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test class: each private slot is a test, init runs before each of them, and a slot with a
// matching _data slot runs once for each row added there.
class tst_ExcelReportWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sheetLayout();
    void schemaSetLine_data();
    void schemaSetLine();
    void documentRows_data();
    void documentRows();
    void rowsFollowReportOrder();
    void readableLayout();
    void totals();
    void documentNames();
    void findingColumns_data();
    void findingColumns();

    void cellText_data();
    void cellText();
    void unstorableTextStillSaves();

    void suffix_data();
    void suffix();
    void writeFailure_data();
    void writeFailure();
    void failedSaveKeepsExistingReport();
    void saveReplacesExistingReport();
    void longestLegalName_data();
    void longestLegalName();

private:
    // Writes the reports and reads the workbook back.
    WorkbookContents writeAndRead(const QVector<FileValidationReport>& reports,
                                  SchemaSource::DataSource source = SchemaSource::Local,
                                  const QVector<CheckKind>& kinds = {CheckKind::schema()});

    // Owns the scratch folder of the current test; resetting it destroys the previous
    // QTemporaryDir, which by default removes its folder.
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_ExcelReportWriter::init()
{
    // Runs before every test, so report.xlsx and any files planted by an earlier test are gone.
    m_dir.reset(new QTemporaryDir);
    // A folder that could not be made fails the test here, before any write is tried.
    QVERIFY(m_dir->isValid());
}

WorkbookContents tst_ExcelReportWriter::writeAndRead(const QVector<FileValidationReport>& reports,
                                                     SchemaSource::DataSource source,
                                                     const QVector<CheckKind>& kinds)
{
    // Every call writes to the same name, so a test calling this twice overwrites its first
    // workbook.
    const QString path = m_dir->filePath(QStringLiteral("report.xlsx"));
    ExcelReportWriter writer(path);
    // Both the local folder and the network address are given; which one the header shows depends
    // on source, as schemaSetLine_data lists.
    writer.setSchemaSet(source, QStringLiteral("/data/schemas"), networkAddress);
    if (!writer.write(reports, kinds, QStringLiteral("/data/documents"))) {
        // The cause is logged and an empty WorkbookContents is returned; each caller then checks
        // ok() and prints failure().
        qWarning() << "write failed:" << writer.errorString();
        return WorkbookContents();
    }
    return WorkbookContents::read(path);
}

// An empty report list gives the bare sheet: the header block, the column-name row and nothing
// below it.
void tst_ExcelReportWriter::sheetLayout()
{
    // The two clock readings around the write set the range the printed date must fall in.
    const QDateTime before = QDateTime::currentDateTime();
    const WorkbookContents book = writeAndRead({});
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY2(book.ok(), qPrintable(book.failure()));

    QVERIFY(book.value(QStringLiteral("archiveIntact")).toBool());
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray(),
             (QJsonArray{QStringLiteral("Отчёт"), QStringLiteral("Замечания")}));
    // The header block and the table's column names stay in sight; the filter is on the table.
    QCOMPARE(book.value(QStringLiteral("frozenPanes")).toString(), QStringLiteral("A9"));
    // With no documents the filter covers only the column-name row; readableLayout shows it
    // growing down to the last document row.
    QCOMPARE(book.value(QStringLiteral("autoFilter")).toString(), QStringLiteral("A8:F8"));
    // The columns over all checks, then one for the schema check, the only one made.
    const QJsonArray merged = {QStringLiteral("A1:F2"), QStringLiteral("A3:F3"),
                               QStringLiteral("A4:F4"), QStringLiteral("A5:F5"),
                               QStringLiteral("A6:F6"), QStringLiteral("A7:F7")};
    QCOMPARE(book.value(QStringLiteral("merged")).toArray(), merged);
    // Five columns over all checks plus one for each check kind passed; only the schema check is
    // passed here, so six.
    QCOMPARE(book.value(QStringLiteral("maxColumn")).toInt(), 6);

    QCOMPARE(book.text(1, 1), QStringLiteral("ОТЧЁТ"));
    QCOMPARE(book.text(3, 1), QStringLiteral("Результаты проверки соответствия электронных "
                                             "документов XML схемам данных XSD"));
    const QRegularExpression dateLine(
        QStringLiteral("^• Дата формирования отчёта: (\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d)$"));
    const QRegularExpressionMatch date = dateLine.match(book.text(4, 1));
    QVERIFY2(date.hasMatch(), qPrintable(book.text(4, 1)));
    // The date has minute precision, so the lower bound is before cut back to its minute and one
    // more second. Example: before at 10:15:42.500 minus 43 seconds is 10:14:59.500, so a printed
    // 10:15 passes; subtracting only 42 seconds would leave 10:15:00.500 and fail it.
    const QDateTime written =
        QDateTime::fromString(date.captured(1), QStringLiteral("dd-MM-yyyy HH:mm"));
    QVERIFY(written.isValid());
    QVERIFY(written >= before.addSecs(-before.time().second() - 1));
    // The printed time is cut to the minute, so it can never be later than after.
    QVERIFY(written <= after);
    QCOMPARE(book.text(5, 1), QStringLiteral("• Программное обеспечение: Zorvane 1.0"));
    QCOMPARE(book.text(6, 1),
             QStringLiteral("• Расположение электронных документов: /data/documents"));
    const QStringList columnNames = {
        QStringLiteral("Электронный документ"), QStringLiteral("Схема данных"),
        QStringLiteral("Заключение"),           QStringLiteral("Количество ошибок"),
        QStringLiteral("Описание ошибок"),      QStringLiteral("Схема"),
    };
    // Row 8 holds the table's column names, one per column A to F.
    for (int column = 1; column <= 6; ++column)
        QCOMPARE(book.text(8, column), columnNames.at(column - 1));
    // Header lines are merged across A to F, so all their text is in column A and the other cells
    // must be empty.
    for (int row = 1; row <= 7; ++row) {
        for (int column = 2; column <= 6; ++column)
            QVERIFY2(book.text(row, column).isEmpty(), qPrintable(book.text(row, column)));
    }
    // Row 2 lies inside the A1:F2 title block, so even its first cell is empty.
    QVERIFY(book.text(2, 1).isEmpty());

    // Expected font and alignment of the column-A cell in one row. A null horizontal or vertical
    // means no setting: fromLatin1(nullptr) and toString() of a missing key both give an empty
    // string, and the two compare equal.
    struct Style
    {
        int row;
        const char* font;
        double size;
        bool bold;
        const char* horizontal;
        const char* vertical;
        bool wrap;
    };
    const Style styles[] = {
        {1, "Calibri", 14, true, "center", "top", true},
        {3, "Calibri", 11, true, "center", "top", true},
        {4, "Calibri", 11, false, nullptr, nullptr, false},
        {7, "Calibri", 11, false, nullptr, nullptr, false},
        {8, "Calibri", 11, true, nullptr, nullptr, false},
    };
    for (const Style& style : styles) {
        const QJsonObject cell = book.cell(style.row, 1);
        const QJsonObject font = cell.value(QStringLiteral("font")).toObject();
        const QJsonObject alignment = cell.value(QStringLiteral("alignment")).toObject();
        QCOMPARE(font.value(QStringLiteral("name")).toString(), QLatin1String(style.font));
        QCOMPARE(font.value(QStringLiteral("size")).toDouble(), style.size);
        QCOMPARE(font.value(QStringLiteral("bold")).toBool(), style.bold);
        QCOMPARE(alignment.value(QStringLiteral("horizontal")).toString(),
                 QString::fromLatin1(style.horizontal));
        QCOMPARE(alignment.value(QStringLiteral("vertical")).toString(),
                 QString::fromLatin1(style.vertical));
        QCOMPARE(alignment.value(QStringLiteral("wrap")).toBool(), style.wrap);
        // Every header cell, the date line included, is stored as a string, not as a date or
        // number.
        QCOMPARE(cell.value(QStringLiteral("type")).toString(), QStringLiteral("s"));
    }
    // Column names of the table keep the header font in every column.
    QCOMPARE(book.cell(8, 5).value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")),
             QJsonValue(true));

    // The first cell of each merged block carries the block's border; the reader shows the
    // other cells of the block with that border along the block's edges only.
    for (int row = 1; row <= 8; ++row) {
        // Signature letters are left, right, top and bottom, with a dash for a side without a
        // line. Examples: (1,1) gives "LRT-", (3,1) gives "LR--", (2,1) falls to the second branch
        // and gives "L---", (1,6) gives "-RT-", (4,3) gives "----", and every row-8 cell gives
        // "LRTB".
        for (int column = 1; column <= 6; ++column) {
            QString expected = QStringLiteral("LRTB");
            if (column == 1 && row != 2 && row <= 7) {
                expected = row == 1 ? QStringLiteral("LRT-") : QStringLiteral("LR--");
            } else if (row <= 7) {
                expected = QStringLiteral("----");
                if (column == 1)
                    expected[0] = QLatin1Char('L');
                if (column == 6)
                    expected[1] = QLatin1Char('R');
                if (row == 1)
                    expected[2] = QLatin1Char('T');
            }
            QCOMPARE(book.borderSignature(row, column), expected);
        }
    }
}

// One row per schema source; each expected line ends with the folder or the address that
// writeAndRead passes to setSchemaSet.
void tst_ExcelReportWriter::schemaSetLine_data()
{
    QTest::addColumn<SchemaSource::DataSource>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("local") << SchemaSource::Local
                           << QStringLiteral("• Схемы данных: пользовательские: /data/schemas");
    // Here + binds tighter than <<, so the address is joined to the text before the row receives
    // it.
    QTest::newRow("network")
        << SchemaSource::Network
        << QStringLiteral("• Схемы данных: комплект XSD-схем по ГОСТ Р 2.621-2024 с официального "
                          "сайта ФГБУ \"Институт стандартизации\": ") +
               networkAddress;
    QTest::newRow("bundled") << SchemaSource::Bundled
                             << QStringLiteral("• Схемы данных: по умолчанию: /data/schemas");
}

void tst_ExcelReportWriter::schemaSetLine()
{
    QFETCH(SchemaSource::DataSource, source);
    QFETCH(QString, expected);

    const WorkbookContents book = writeAndRead({}, source);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    // Row 7 is the schema-set line, the last line of the header block.
    QCOMPARE(book.text(7, 1), expected);
}

// Expected cells, in order: shown name, schema file name, conclusion, error count, numbered
// description, and the schema check's own verdict.
void tst_ExcelReportWriter::documentRows_data()
{
    QTest::addColumn<FileValidationReport>("report");
    QTest::addColumn<QStringList>("expected");

    const QString doc = QStringLiteral("/data/documents/DMC-A.xml");
    const QString schema = QStringLiteral("/data/schemas/descript.xsd");
    const QString conforms = QStringLiteral("Соответствует");
    const QString fails = QStringLiteral("Не соответствует");
    // With no findings the description is a single dash and the schema column reads the plain
    // verdict without a count.
    QTest::newRow("conforming") << FileValidationReport(doc, QVector<Finding>(), false, schema)
                                << QStringList{"DMC-A.xml", "descript.xsd", conforms, "0",
                                               "-",         conforms};
    QTest::newRow("two diagnostics")
        << FileValidationReport(doc,
                                diagnostics(doc, {QStringLiteral("Первое замечание"),
                                                  QStringLiteral("Второе замечание")}),
                                false, schema)
        << QStringList{"DMC-A.xml",
                       "descript.xsd",
                       fails,
                       "2",
                       "1. Первое замечание\n2. Второе замечание\n",
                       fails + ": 2"};
    // The conclusion and the count are the report's verdict; warnings are listed, not counted.
    QTest::newRow("conforming, with a warning")
        << FileValidationReport(doc,
                                {Finding(doc, QStringLiteral("Предупреждение"), Finding::Warning)},
                                false, schema)
        << QStringList{"DMC-A.xml", "descript.xsd", conforms, "0", "1. Предупреждение\n", conforms};
    // The warning still takes number 1 in the description, but only the error is counted, so the
    // count and the verdict's suffix are 1.
    QTest::newRow("a warning and an error")
        << FileValidationReport(doc,
                                {Finding(doc, QStringLiteral("Предупреждение"), Finding::Warning),
                                 Finding(doc, QStringLiteral("Ошибка"), Finding::Error)},
                                false, schema)
        << QStringList{"DMC-A.xml",  "descript.xsd", fails, "1", "1. Предупреждение\n2. Ошибка\n",
                       fails + ": 1"};
    // A finding with a line number is shown as "Строка 14: " before its message; its column, 3,
    // does not appear in the description.
    Finding placed(QStringLiteral("schema"), QStringLiteral("xsd"), Finding::Error, 14, 3,
                   QStringLiteral("Значение ID «rfu-general» не уникально"));
    QTest::newRow("a diagnostic at a line")
        << FileValidationReport(doc, {placed}, false, schema)
        << QStringList{"DMC-A.xml",
                       "descript.xsd",
                       fails,
                       "1",
                       "1. Строка 14: Значение ID «rfu-general» не уникально\n",
                       fails + ": 1"};
    // No schema was given, so the schema-name cell is empty; the conclusion is the structure text,
    // while the schema column still counts both findings.
    QTest::newRow("structure error")
        << FileValidationReport(doc, diagnostics(doc, {QStringLiteral("a"), QStringLiteral("b")}),
                                true)
        << QStringList{"DMC-A.xml", "", structureConclusion, "2", "1. a\n2. b\n", fails + ": 2"};
    // The constructor with a message records why the document was not checked; that reason becomes
    // a counted finding and the schema column reads "Не проверено: " plus the reason.
    QTest::newRow("no schema") << FileValidationReport(
                                      doc, QStringLiteral("Не указана схема данных"), false)
                               << QStringList{"DMC-A.xml",
                                              "",
                                              fails,
                                              "1",
                                              "1. Не указана схема данных\n",
                                              "Не проверено: Не указана схема данных"};
    QTest::newRow("schema named but not found")
        << FileValidationReport(doc, QStringLiteral("Схема не найдена"), false,
                                QStringLiteral("crew.xsd"))
        << QStringList{"DMC-A.xml",
                       "crew.xsd",
                       fails,
                       "1",
                       "1. Схема не найдена\n",
                       "Не проверено: Схема не найдена"};
}

// Each case writes one report, so its row is 9, right under the column names.
void tst_ExcelReportWriter::documentRows()
{
    QFETCH(FileValidationReport, report);
    QFETCH(QStringList, expected);

    const WorkbookContents book = writeAndRead({report});
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    // The totals follow the table a row apart.
    QCOMPARE(book.text(10, 1), QString());
    QCOMPARE(book.text(11, 1), QStringLiteral("Итого"));
    for (int column = 1; column <= expected.size(); ++column) {
        QCOMPARE(book.text(9, column), expected.at(column - 1));
        const QJsonObject cell = book.cell(9, column);
        // The count is a number a reader can sum and sort by.
        if (!expected.at(column - 1).isEmpty())
            QCOMPARE(cell.value(QStringLiteral("type")).toString(),
                     column == 4 ? QStringLiteral("n") : QStringLiteral("s"));
        // Every body cell is left and top aligned, wraps, is not bold and has all four borders,
        // whatever its content.
        const QJsonObject alignment = cell.value(QStringLiteral("alignment")).toObject();
        QCOMPARE(alignment.value(QStringLiteral("horizontal")).toString(), QStringLiteral("left"));
        QCOMPARE(alignment.value(QStringLiteral("vertical")).toString(), QStringLiteral("top"));
        QVERIFY(alignment.value(QStringLiteral("wrap")).toBool());
        QCOMPARE(cell.value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")),
                 QJsonValue(false));
        QCOMPARE(book.borderSignature(9, column), QStringLiteral("LRTB"));
    }
}

// Names are passed out of alphabetical order ("zeta" before "Alpha"), so sorting by the writer
// would show here.
void tst_ExcelReportWriter::rowsFollowReportOrder()
{
    const QStringList names = {QStringLiteral("zeta.xml"), QStringLiteral("Alpha.xml"),
                               QStringLiteral("mid.xml")};
    QVector<FileValidationReport> reports;
    for (const QString& name : names)
        reports.append(FileValidationReport(QStringLiteral("/d/") + name, QVector<Finding>(), false,
                                            QStringLiteral("/s/x.xsd")));

    const WorkbookContents book = writeAndRead(reports);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(book.text(9 + i, 1), names.at(i));
    // The row after the last document is empty, since the totals start one row further down.
    QCOMPARE(book.text(9 + names.size(), 1), QString());
    // Row 8 + 3, the last document row, keeps its full border like the others.
    for (int column = 1; column <= 6; ++column)
        QCOMPARE(book.borderSignature(8 + names.size(), column), QStringLiteral("LRTB"));
}

// Columns as wide as their longest line up to a bound, rows as high as their wrapped cells up
// to a bound, the table of findings kept in sight and filtered.
void tst_ExcelReportWriter::readableLayout()
{
    // The shown name is the file name without the folder, so column 1 must fit only that.
    const QString longName =
        QStringLiteral("/data/documents/DMC-ZVANE-A-00-00-00-00A-040A-D_001-00_RU-RU.xml");
    QStringList three;
    for (int i = 1; i <= 3; ++i)
        three << QStringLiteral("Замечание %1").arg(i);
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("Замечание %1").arg(i);
    // 400 copies of one non-ASCII character with no space, so the line can break only at the
    // column edge.
    const QString longMessage = QString(400, QChar(0x0436));
    const QVector<FileValidationReport> reports = {
        FileValidationReport(longName, QVector<Finding>(), false, QStringLiteral("/s/x.xsd")),
        FileValidationReport(QStringLiteral("/data/documents/three.xml"),
                             diagnostics(QStringLiteral("three.xml"), three), false),
        FileValidationReport(QStringLiteral("/data/documents/many.xml"),
                             diagnostics(QStringLiteral("many.xml"), many), false),
        FileValidationReport(QStringLiteral("/data/documents/long.xml"),
                             diagnostics(QStringLiteral("long.xml"), {longMessage}), false),
    };
    const WorkbookContents book = writeAndRead(reports);
    QVERIFY2(book.ok(), qPrintable(book.failure()));

    QMap<int, double> widths;
    // Each group holds a first column, a last column and a width, spread here over each column it
    // covers.
    for (const QJsonValue& group : book.value(QStringLiteral("columnWidths")).toArray()) {
        const QJsonArray range = group.toArray();
        for (int column = range.at(0).toInt(); column <= range.at(1).toInt(); ++column)
            widths[column] = range.at(2).toDouble();
    }
    QCOMPARE(widths.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
    const QString shownName = QFileInfo(longName).fileName();
    QVERIFY2(widths[1] >= shownName.size(), qPrintable(QString::number(widths[1])));
    // The description column stops growing at its bound; its long line wraps.
    QVERIFY(widths[5] > widths[4]);
    QVERIFY(widths[5] < longMessage.size());
    for (double width : qAsConst(widths))
        QVERIFY(width <= 100);

    // The array is zero-based, so at(8) is row 9, the first document: one line high. The test
    // takes 15 points per line.
    const QJsonArray heights = book.value(QStringLiteral("rowHeights")).toArray();
    const double single = book.value(QStringLiteral("defaultRowHeight")).toDouble();
    QCOMPARE(heights.at(8).toDouble(), single);
    QVERIFY(heights.at(9).toDouble() >= 3 * 15);
    // Two hundred lines are cut at the bound; the findings' sheet has each of them.
    QCOMPARE(heights.at(10).toDouble(), 300.0);
    QVERIFY(heights.at(11).toDouble() >= 2 * 15);

    const QJsonObject findings = book.value(QStringLiteral("otherSheets"))
                                     .toObject()
                                     .value(QStringLiteral("Замечания"))
                                     .toObject();
    QCOMPARE(findings.value(QStringLiteral("frozenPanes")).toString(), QStringLiteral("A2"));
    // A header row and then one row per finding: 3 + 200 + 1, and nothing for the first report,
    // which has no findings.
    QCOMPARE(findings.value(QStringLiteral("values")).toArray().size(), 1 + 3 + 200 + 1);
    // The filter spans the column names and the four document rows, 8 through 12.
    QCOMPARE(book.value(QStringLiteral("autoFilter")).toString(), QStringLiteral("A8:F12"));
}

// Under the table: the documents, how many conform and how many fail, over all checks and by
// each check, and the errors; documents left unjudged for want of a schema are told apart.
void tst_ExcelReportWriter::totals()
{
    // A second check kind with an id, a column name and the phrases used for it; its last field is
    // empty here.
    const CheckKind rulesKind{QStringLiteral("rules"),
                              QStringLiteral("Бизнес-правила"),
                              QStringLiteral("нарушений бизнес-правил"),
                              QStringLiteral("бизнес-правилам"),
                              {}};
    const QString schema = QStringLiteral("/s/descript.xsd");
    FileValidationReport clean(QStringLiteral("/data/documents/clean.xml"), QVector<Finding>(),
                               false, schema);
    // addCheck records that the rules check ran for this document with nothing found, so it counts
    // as passed.
    clean.addCheck(rulesKind.id);
    FileValidationReport ruleBroken(QStringLiteral("/data/documents/rule.xml"), QVector<Finding>(),
                                    false, schema);
    // Two findings of one check: the document counts once under the rules failures, and both count
    // toward the total of errors.
    ruleBroken.addFindings(
        rulesKind.id,
        {Finding(rulesKind.id, QStringLiteral("BR-1"), Finding::Error, 3, 0, QStringLiteral("a")),
         Finding(rulesKind.id, QStringLiteral("BR-2"), Finding::Error, 4, 0, QStringLiteral("b"))});
    FileValidationReport invalid(QStringLiteral("/data/documents/invalid.xml"),
                                 diagnostics(QStringLiteral("invalid.xml"), {QStringLiteral("c")}),
                                 false, schema);
    invalid.addCheck(rulesKind.id);
    FileValidationReport unnamed(QStringLiteral("/data/documents/ddn.xml"), QVector<Finding>(),
                                 false);
    // No schema was named, so the schema check is marked not applicable with a reason; this
    // document goes to the unchecked count, not the failures.
    unnamed.addCheck(CheckKind::schema().id, QStringLiteral("схема не указана")).notApplicable =
        true;

    const WorkbookContents book =
        writeAndRead({clean, ruleBroken, invalid, unnamed}, SchemaSource::Local,
                     {CheckKind::schema(), rulesKind});
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QStringList lines;
    // Rows 9 to 12 are documents, 13 is blank, 14 is the title, and each total line after it holds
    // a label and a numeric value.
    for (int row = 15; row <= book.value(QStringLiteral("maxRow")).toInt(); ++row) {
        lines << book.text(row, 1) + QLatin1Char('|') + book.text(row, 2);
        QCOMPARE(book.cell(row, 2).value(QStringLiteral("type")).toString(), QStringLiteral("n"));
    }
    QCOMPARE(book.text(14, 1), QStringLiteral("Итого"));
    // Worked counts: clean conforms (1); rule.xml and invalid.xml fail (2); ddn.xml is unchecked
    // (1); only invalid.xml fails the schema and only rule.xml fails the rules; errors are 2 + 1 =
    // 3.
    QCOMPARE(lines, (QStringList{"Документов|4", "Соответствуют|1", "Не соответствуют|2",
                                 "Не проверены|1", "Схема: не соответствуют|1",
                                 "Бизнес-правила: не соответствуют|1", "Ошибок всего|3"}));
}

// Each check of the run has a column after those over all checks, with its verdict and count;
// the conclusion and the count over all checks follow from every check, not from the schema's
// alone. A document a check was not made for (one that is not well-formed) has a dash there.
// The second sheet has a row per finding.
void tst_ExcelReportWriter::findingColumns_data()
{
    // Flags saying whether the rules and references checks join the run; the schema check is
    // always first.
    QTest::addColumn<bool>("rules");
    QTest::addColumn<bool>("refs");
    QTest::addColumn<QStringList>("names");   // of the columns after the five over all checks
    QTest::addColumn<QStringList>("checked"); // the checked document's cells in them
    QTest::addColumn<QString>("conclusion");
    QTest::addColumn<int>("errors");

    const QString pass = QStringLiteral("Соответствует");
    const QString fail = QStringLiteral("Не соответствует");
    QTest::newRow("schema only") << false << false << QStringList{"Схема"} << QStringList{pass}
                                 << pass << 0;
    QTest::newRow("business rules") << true << false << QStringList{"Схема", "Бизнес-правила"}
                                    << QStringList{pass, fail + ": 1"} << fail << 1;
    QTest::newRow("references") << false << true << QStringList{"Схема", "Ссылки"}
                                << QStringList{pass, fail + ": 2"} << fail << 2;
    // With both checks the document fails overall and counts 1 + 2 = 3 errors; the references
    // warning is not counted.
    QTest::newRow("both") << true << true << QStringList{"Схема", "Бизнес-правила", "Ссылки"}
                          << QStringList{pass, fail + ": 1", fail + ": 2"} << fail << 3;
}

void tst_ExcelReportWriter::findingColumns()
{
    QFETCH(bool, rules);
    QFETCH(bool, refs);
    QFETCH(QStringList, names);
    QFETCH(QStringList, checked);
    QFETCH(QString, conclusion);
    QFETCH(int, errors);

    const CheckKind rulesKind{QStringLiteral("rules"),
                              QStringLiteral("Бизнес-правила"),
                              QStringLiteral("нарушений бизнес-правил"),
                              QStringLiteral("бизнес-правилам"),
                              {}};
    const CheckKind refsKind{QStringLiteral("refs"),
                             QStringLiteral("Ссылки"),
                             QStringLiteral("неразрешённых ссылок"),
                             QStringLiteral("проверке ссылок"),
                             {}};
    // Column order follows the order of kinds: schema, then rules, then references.
    QVector<CheckKind> kinds{CheckKind::schema()};
    const QString doc = QStringLiteral("/data/documents/DMC-A.xml");
    FileValidationReport report(doc, QVector<Finding>(), false,
                                QStringLiteral("/data/schemas/descript.xsd"));
    // "document|check|rule|line|column|level|message", the rows of the second sheet.
    QStringList rows;
    if (rules) {
        kinds.append(rulesKind);
        report.addFindings(rulesKind.id,
                           {Finding(rulesKind.id, QStringLiteral("BR-1"), Finding::Error, 12, 0,
                                    QStringLiteral("Пункт без заголовка"))});
        rows << "DMC-A.xml|Бизнес-правила|BR-1|12|0|Ошибка|Пункт без заголовка";
    }
    if (refs) {
        kinds.append(refsKind);
        // One warning and two errors, so the references column reads a count of 2. The third
        // finding has line and column 0.
        report.addFindings(
            refsKind.id,
            {Finding(refsKind.id, QStringLiteral("ref-icn"), Finding::Warning, 4, 0,
                     QStringLiteral("Сущность ICN-1 объявлена, но ни один элемент на неё не "
                                    "ссылается")),
             Finding(refsKind.id, QStringLiteral("ref-dm"), Finding::Error, 30, 9,
                     QStringLiteral("Ссылка на модуль данных DMC-X: модуль не найден")),
             // About the whole document: no line to name.
             Finding(refsKind.id, QStringLiteral("ref-error"), Finding::Error, 0, 0,
                     QStringLiteral("Ссылки документа не проверены: нет памяти"))});
        rows << "DMC-A.xml|Ссылки|ref-icn|4|0|Предупреждение|Сущность ICN-1 объявлена, но ни "
                "один элемент на неё не ссылается"
             << "DMC-A.xml|Ссылки|ref-dm|30|9|Ошибка|Ссылка на модуль данных DMC-X: модуль не "
                "найден"
             << "DMC-A.xml|Ссылки|ref-error|0|0|Ошибка|Ссылки документа не проверены: нет памяти";
    }
    // A document that is not well-formed, placed in row 10; only the schema column gets its count,
    // the other checks show a dash.
    const FileValidationReport malformed(QStringLiteral("/data/documents/broken.xml"),
                                         diagnostics(doc, {QStringLiteral("a")}), true);
    rows << "broken.xml|Схема||0|0|Критическая ошибка|a";

    const WorkbookContents book = writeAndRead({report, malformed}, SchemaSource::Local, kinds);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    const int columns = 5 + names.size();
    QCOMPARE(book.value(QStringLiteral("maxColumn")).toInt(), columns);
    // The header's blocks span the table's width.
    const QString last = QChar(QLatin1Char('A' + columns - 1));
    QCOMPARE(book.value(QStringLiteral("merged")).toArray().first().toString(),
             QStringLiteral("A1:") + last + QLatin1Char('2'));
    QCOMPARE(book.text(8, 5), QStringLiteral("Описание ошибок"));
    QCOMPARE(book.text(9, 3), conclusion);
    QCOMPARE(book.text(9, 4), QString::number(errors));
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(book.text(8, 6 + i), names.at(i));
        QCOMPARE(book.text(9, 6 + i), checked.at(i));
        QCOMPARE(book.text(10, 6 + i),
                 i == 0 ? QStringLiteral("Не соответствует: 1") : QStringLiteral("-"));
        QCOMPARE(book.borderSignature(10, 6 + i), QStringLiteral("LRTB"));
    }

    const QJsonObject sheet = book.value(QStringLiteral("otherSheets"))
                                  .toObject()
                                  .value(QStringLiteral("Замечания"))
                                  .toObject();
    const QJsonArray values = sheet.value(QStringLiteral("values")).toArray();
    QStringList found;
    for (int i = 1; i < values.size(); ++i) {
        QStringList cells;
        for (const QJsonValue& cell : values.at(i).toArray())
            cells << (cell.isDouble() ? QString::number(cell.toInt()) : cell.toString());
        found << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(found, rows);
    QCOMPARE(values.first().toArray().first().toString(), QStringLiteral("Электронный документ"));
    // The second sheet has seven columns, A to G, and its filter runs from the header down to the
    // last finding row.
    QCOMPARE(sheet.value(QStringLiteral("autoFilter")).toString(),
             QStringLiteral("A1:G%1").arg(values.size()));
}

void tst_ExcelReportWriter::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Text beyond the limit is cut to keep characters and this marker is added, so the result is
    // exactly the limit long.
    const QString marker = QStringLiteral("\n… [текст сокращён]");
    const int limit = ExcelReportWriter::maxCellLength;
    const QString pair = QStringLiteral("\U0001D11E");
    const QString longText = QString(limit + 100, QLatin1Char('x'));
    const int keep = limit - marker.size();

    QTest::newRow("plain") << QStringLiteral("Текст") << QStringLiteral("Текст");
    QTest::newRow("tab, line feed, carriage return kept")
        << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
    // The literal is split after \x01 so the hex escape does not take the next letter as a digit;
    // "\x01b" would be read as the single code 0x1b.
    QTest::newRow("control characters replaced") << QStringLiteral("a\x01"
                                                                   "b\x1b"
                                                                   "c") +
                                                        QChar(0)
                                                 << QStringLiteral("a\uFFFDb\uFFFDc\uFFFD");
    QTest::newRow("non-characters replaced")
        << QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("lone surrogates replaced")
        << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00)
        << QStringLiteral("\uFFFDx\uFFFD");
    QTest::newRow("surrogate pair kept")
        << pair + QStringLiteral("!") << pair + QStringLiteral("!");
    // Text exactly at the limit is kept whole, with no marker.
    QTest::newRow("exactly at the limit")
        << QString(limit, QLatin1Char('y')) << QString(limit, QLatin1Char('y'));
    QTest::newRow("beyond the limit") << longText << longText.left(keep) + marker;
    // The pair takes positions keep-1 and keep, so a cut after keep characters would split it. The
    // expected text drops the whole pair, leaving keep-1 characters plus the marker, one under the
    // limit.
    const QString split =
        QString(keep - 1, QLatin1Char('z')) + pair + QString(200, QLatin1Char('z'));
    QTest::newRow("pair at the cut") << split << QString(keep - 1, QLatin1Char('z')) + marker;
}

void tst_ExcelReportWriter::cellText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QString cleaned = ExcelReportWriter::cellText(text);
    QCOMPARE(cleaned, expected);
    // Whatever the case, the result never exceeds maxCellLength.
    QVERIFY(cleaned.size() <= ExcelReportWriter::maxCellLength);
}

// A control character in the document path and a message far over the limit must not stop the
// save; both are cleaned as cellText does.
void tst_ExcelReportWriter::unstorableTextStillSaves()
{
    const QString doc = QStringLiteral("/d/bell\x07.xml");
    const QString longMessage = QString(40000, QChar(0x0416));
    const FileValidationReport report(
        doc, diagnostics(doc, {QStringLiteral("bad\x01value"), longMessage}), false,
        QStringLiteral("/s/x.xsd"));

    const WorkbookContents book = writeAndRead({report});
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.text(9, 1), QStringLiteral("bell\uFFFD.xml"));
    const QString description = book.text(9, 5);
    QVERIFY(description.startsWith(QStringLiteral("1. bad\uFFFDvalue\n2. ЖЖЖ")));
    QVERIFY(description.endsWith(QStringLiteral("\n… [текст сокращён]")));
    // The description of both findings is cut to exactly the limit: the text up to the cut, then
    // the marker.
    QCOMPARE(description.size(), ExcelReportWriter::maxCellLength);
}

// An empty message means the save must succeed; otherwise the error text names the suffix as
// given.
void tst_ExcelReportWriter::suffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("xlsx") << QStringLiteral("report.xlsx") << QString();
    QTest::newRow("xls") << QStringLiteral("report.xls") << QString();
    QTest::newRow("txt") << QStringLiteral("report.txt")
                         << QStringLiteral("Ошибка. Формат .txt не поддерживается");
    // The suffix check is case-sensitive: upper case is refused, and its message keeps that case.
    QTest::newRow("upper case") << QStringLiteral("REPORT.XLSX")
                                << QStringLiteral("Ошибка. Формат .XLSX не поддерживается");
    // A name without a suffix gives an empty suffix, so the message shows a bare dot.
    QTest::newRow("no suffix") << QStringLiteral("report")
                               << QStringLiteral("Ошибка. Формат . не поддерживается");
}

void tst_ExcelReportWriter::suffix()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    const QString path = m_dir->filePath(name);
    ExcelReportWriter writer(path);
    const bool written = writer.write({}, {CheckKind::schema()}, QStringLiteral("/d"));
    QCOMPARE(written, message.isEmpty());
    QCOMPARE(writer.errorString(), message);
    // A refused format leaves no file at the path.
    QCOMPARE(QFileInfo::exists(path), written);
    if (written) {
        const WorkbookContents book = WorkbookContents::read(path);
        QVERIFY2(book.ok(), qPrintable(book.failure()));
        QCOMPARE(book.text(1, 1), QStringLiteral("ОТЧЁТ"));
    }
}

void tst_ExcelReportWriter::writeFailure_data()
{
    // Target path below the scratch folder, obstacle planted before the write, and expected cause.
    QTest::addColumn<QString>("target"); // below the scratch folder
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("cause"); // %1: the scratch folder

    // The missing folder is two levels deep; the cause names the full parent path.
    QTest::newRow("folder missing") << QStringLiteral("missing/deeper/report.xlsx") << QString()
                                    << QStringLiteral("папка %1/missing/deeper не существует");
    QTest::newRow("folder without write permission")
        << QStringLiteral("locked/report.xlsx") << QStringLiteral("locked folder")
        << QStringLiteral("нет прав на запись в папку %1/locked");
    QTest::newRow("target is a folder") << QStringLiteral("report.xlsx") << QStringLiteral("folder")
                                        << QStringLiteral("%1/report.xlsx — это папка, а не файл");
    // The link stays, and what it leads to is not replaced by a regular file.
    QTest::newRow("target leads to a device")
        << QStringLiteral("report.xlsx") << QStringLiteral("link to a device")
        << QStringLiteral("/dev/null — это не обычный файл, а устройство; он не заменяется");
    // A link to a path that does not exist; its cause names the link, not where it points.
    QTest::newRow("target is a link to nowhere")
        << QStringLiteral("report.xlsx") << QStringLiteral("dangling link")
        << QStringLiteral("символическая ссылка %1/report.xlsx никуда не ведёт");
}

void tst_ExcelReportWriter::writeFailure()
{
    QFETCH(QString, target);
    QFETCH(QString, obstacle);
    QFETCH(QString, cause);

    // The unprivileged user has to reach the folder before it can be refused there.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
    const QString path = m_dir->filePath(target);
    const QString folderPath = QFileInfo(path).absolutePath();
    // Owner and others keep read and execute but lose write, so the folder can be reached but not
    // written.
    if (obstacle == QLatin1String("locked folder")) {
        QVERIFY(QDir().mkpath(folderPath));
        QVERIFY(QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    } else if (obstacle == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (obstacle == QLatin1String("link to a device")) {
        // The target itself is a link to a device; the writer must neither write through it nor
        // replace it.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else if (obstacle == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), path));
    }
    // The listing includes hidden and system entries, so a leftover scratch file or link would
    // show in the later comparison.
    const QStringList before =
        QDir(folderPath)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    ExcelReportWriter writer(path);
    bool written = true;
    {
        // Only the write runs under the restricted access; the scope ends before the checks.
        const UnprivilegedFileAccess unprivileged;
        written = writer.write({}, {CheckKind::schema()}, QStringLiteral("/d"));
    }
    QVERIFY(!written);
    // Causes with %1 get the scratch folder; the device cause has none and is used as given.
    const QString expected =
        writeError(path, cause.contains(QLatin1String("%1")) ? cause.arg(m_dir->path()) : cause);
    QCOMPARE(writer.errorString(), expected);
    // pathRefusal rejects every obstacle except the locked folder, whose refusal comes only when
    // the write is tried.
    QCOMPARE(ExcelReportWriter::pathRefusal(path).isEmpty(), obstacle == "locked folder");
    // Nothing was added or replaced, not even a scratch file beside the target.
    QCOMPARE(QDir(folderPath)
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    // The target never became a regular file: the folder stays a folder and each link stays a
    // link.
    QCOMPARE(QFileInfo(path).isFile(), false);
    if (obstacle == QLatin1String("link to a device"))
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/null"));
}

void tst_ExcelReportWriter::failedSaveKeepsExistingReport()
{
    const QString path = m_dir->filePath(QStringLiteral("report.xlsx"));
    const QByteArray previous = QByteArrayLiteral("the report of an earlier run");
    QVERIFY(writeBytes(path, previous));

    ExcelReportWriter writer(path);
    bool written = true;
    {
        // The limit is held only while the write runs, so the earlier file can still be read
        // afterwards.
        const FileSizeLimit limit(1024);
        written = writer.write({}, {CheckKind::schema()}, QStringLiteral("/d"));
    }
    QVERIFY(!written);
    // The message starts with the standard prefix and ends with the size cause.
    QVERIFY2(writer.errorString().startsWith(writeError(path, QString()).chopped(1)),
             qPrintable(writer.errorString()));
    QVERIFY2(writer.errorString().endsWith(QStringLiteral("файл больше допустимого размера.")),
             qPrintable(writer.errorString()));
    // The earlier report is byte for byte unchanged, and no other file, hidden ones included, is
    // left in the folder.
    QCOMPARE(fileBytes(path), previous);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.xlsx")});
}

// Names are shown relative to the documents folder given to write, so the two DMC.xml files are
// told apart by their subfolders. A document outside that folder shows only its file name.
void tst_ExcelReportWriter::documentNames()
{
    // Documents of the same name in different folders below the documents' folder.
    const QVector<FileValidationReport> reports = {
        FileValidationReport(QStringLiteral("/data/documents/top.xml"), QVector<Finding>(), false),
        FileValidationReport(QStringLiteral("/data/documents/a/DMC.xml"), QVector<Finding>(),
                             false),
        FileValidationReport(QStringLiteral("/data/documents/b/DMC.xml"), QVector<Finding>(),
                             false),
        FileValidationReport(QStringLiteral("/elsewhere/other.xml"), QVector<Finding>(), false),
    };
    const WorkbookContents book = writeAndRead(reports);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.text(9, 1), QStringLiteral("top.xml"));
    QCOMPARE(book.text(10, 1), QStringLiteral("a/DMC.xml"));
    QCOMPARE(book.text(11, 1), QStringLiteral("b/DMC.xml"));
    QCOMPARE(book.text(12, 1), QStringLiteral("other.xml"));
}

void tst_ExcelReportWriter::saveReplacesExistingReport()
{
    const QString path = m_dir->filePath(QStringLiteral("report.xlsx"));
    // A file that is not a workbook stands at the target; the save must replace it, not read it.
    QVERIFY(writeBytes(path, QByteArrayLiteral("not a workbook")));

    const QString doc = QStringLiteral("/d/new.xml");
    ExcelReportWriter writer(path);
    QVERIFY(writer.write({FileValidationReport(doc, QVector<Finding>(), false)},
                         {CheckKind::schema()}, QStringLiteral("/d")));
    // A successful save leaves errorString empty.
    QVERIFY(writer.errorString().isEmpty());
    const WorkbookContents book = WorkbookContents::read(path);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.text(9, 1), QStringLiteral("new.xml"));
    // After the replacement only the report is in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList{QStringLiteral("report.xlsx")});
}

// Provides main, which runs every test slot without creating a GUI application.
QTEST_GUILESS_MAIN(tst_ExcelReportWriter)
// The file system allows names of up to 255 bytes; a Cyrillic letter takes two of them.
void tst_ExcelReportWriter::longestLegalName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");

    // 250 + 5 ASCII characters give 255 bytes; 125 two-byte letters + 5 give 255 too.
    const QString latin = QString(250, QLatin1Char('r')) + QStringLiteral(".xlsx");
    const QString cyrillic = QString(125, QChar(0x044F)) + QStringLiteral(".xlsx");
    QTest::newRow("latin, new") << latin << false;
    QTest::newRow("cyrillic, new") << cyrillic << false;
    // Same name as the case above, but a file already stands there, so the save must replace a
    // file with the longest legal name.
    QTest::newRow("cyrillic, replaced") << cyrillic << true;
}

void tst_ExcelReportWriter::longestLegalName()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);

    // Checks, in the file system's encoding, that the name is exactly at the 255-byte bound.
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString path = m_dir->filePath(name);
    if (existing)
        QVERIFY(writeBytes(path, QByteArrayLiteral("an earlier report")));
    // pathRefusal accepts the name, and the save then writes it in full.
    QCOMPARE(ExcelReportWriter::pathRefusal(path), QString());
    ExcelReportWriter writer(path);
    QVERIFY2(writer.write({}, {CheckKind::schema()}, QStringLiteral("/d")),
             qPrintable(writer.errorString()));
    const WorkbookContents book = WorkbookContents::read(path);
    QVERIFY2(book.ok(), qPrintable(book.failure()));
    QCOMPARE(book.text(1, 1), QStringLiteral("ОТЧЁТ"));
    // Only the report remains, hidden files included, so nothing else is left beside the long
    // name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

#include "tst_ExcelReportWriter.moc"
