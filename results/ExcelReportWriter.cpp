#include "ExcelReportWriter.h"

#include "DiagnosticText.h"
#include "FileReplacement.h"
#include "XlsxWorkbook.h"
#include "ZorvaneVersion.h"
#include "validation/Verdict.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The columns over all checks; one for each check of the run follows them.
constexpr int schemaColumnCount = 5;
constexpr int headerRowCount = 8;
// A line of the sheet's font (Calibri 11), in points, and the most a row grows to show its
// cells: a longer text is cut at the row's foot, and the sheet «Замечания» has it whole.
constexpr double lineHeight = 15;
constexpr double maxRowHeight = 20 * lineHeight;
// How wide a character of the font is on average, in the widths of a digit a column is
// measured in: Cyrillic letters are wider than digits.
constexpr double characterWidth = 1.15;

const QString& truncationMarker()
{
    static const QString marker = QStringLiteral("\n… [текст сокращён]");
    return marker;
}

QString writeErrorText(const QString& path, const QString& cause)
{
    return QStringLiteral("Ошибка записи файла отчёта %1.\nПричина: %2.").arg(path, cause);
}

QString schemaSetText(SchemaSource::DataSource source, const QString& schemaDir,
                      const QString& networkAddress)
{
    static const QString line = QStringLiteral("• Схемы данных: %1: %2");
    switch (source) {
    case SchemaSource::Network:
        return line.arg(QStringLiteral("комплект XSD-схем по ГОСТ Р 2.621-2024 с официального "
                                       "сайта ФГБУ \"Институт стандартизации\""),
                        networkAddress);
    case SchemaSource::Bundled:
        return line.arg(QStringLiteral("по умолчанию"), QDir::toNativeSeparators(schemaDir));
    case SchemaSource::Local:
        break;
    }
    return line.arg(QStringLiteral("пользовательские"), QDir::toNativeSeparators(schemaDir));
}

// The document as its row names it: its path below the documents' folder, so that documents of
// the same name in different folders can be told apart. Documents directly in that folder keep
// their bare names.
QString documentName(const QString& filename, const QString& documentsDir)
{
    if (!documentsDir.isEmpty()) {
        const QString relative = QDir(documentsDir).relativeFilePath(filename);
        if (!relative.startsWith(QLatin1String("../")) && QDir::isRelativePath(relative))
            return QDir::toNativeSeparators(relative);
    }
    return QFileInfo(filename).fileName();
}

QString conclusionText(const FileValidationReport& report)
{
    if (report.xmlStructureError) {
        return QStringLiteral("Документ не соответствует спецификации XML и не может быть "
                              "корректно проверен на соответствие схеме данных");
    }
    if (report.notCheckable())
        return QStringLiteral("Не проверен");
    return report.conforms() ? QStringLiteral("Соответствует") : QStringLiteral("Не соответствует");
}

// "Строка N: " before the text of a finding that has a line.
QString placedText(const Finding& finding)
{
    const QString text = DiagnosticText::text(finding);
    return finding.getLine() > 0 ? QStringLiteral("Строка %1: %2").arg(finding.getLine()).arg(text)
                                 : text;
}

QString descriptionText(const FileValidationReport& report)
{
    if (report.findings.isEmpty())
        return QStringLiteral("-");
    // Only as much as the cell holds: the rest is cut there anyway, and the findings' sheet has
    // every one.
    QString text;
    for (int i = 0; i < report.findings.size() && text.size() <= ExcelReportWriter::maxCellLength;
         ++i) {
        text += QString::number(i + 1) + QStringLiteral(". ") + placedText(report.findings.at(i)) +
                QLatin1Char('\n');
    }
    return text;
}

// A check's verdict on the document as its column shows it.
QString checkText(const FileValidationReport& report, const QString& check)
{
    const FileValidationReport::CheckRun* run = report.checkRun(check);
    if (!run)
        return QStringLiteral("-");
    switch (report.status(check)) {
    case FileValidationReport::Status::Pass:
        return QStringLiteral("Соответствует");
    case FileValidationReport::Status::Fail:
        return QStringLiteral("Не соответствует: %1").arg(report.errorCount(check));
    case FileValidationReport::Status::NotChecked:
        break;
    }
    return QStringLiteral("Не проверено: %1").arg(run->reason);
}

QString levelText(Finding::Level level)
{
    switch (level) {
    case Finding::Warning:
        return QStringLiteral("Предупреждение");
    case Finding::Error:
        return QStringLiteral("Ошибка");
    case Finding::FatalError:
        break;
    }
    return QStringLiteral("Критическая ошибка");
}

struct Border
{
    bool left;
    bool right;
    bool top;
    bool bottom;
};

// A thin black line on each side the border names.
void setBorder(lxw_format* format, Border border)
{
    struct Side
    {
        bool drawn;
        void (*setStyle)(lxw_format*, uint8_t);
        void (*setColor)(lxw_format*, lxw_color_t);
    };
    const Side sides[] = {{border.left, format_set_left, format_set_left_color},
                          {border.right, format_set_right, format_set_right_color},
                          {border.top, format_set_top, format_set_top_color},
                          {border.bottom, format_set_bottom, format_set_bottom_color}};
    for (const Side& side : sides) {
        if (!side.drawn)
            continue;
        side.setStyle(format, LXW_BORDER_THIN);
        side.setColor(format, LXW_COLOR_BLACK);
    }
}

void setFont(lxw_format* format, double size)
{
    format_set_font_name(format, "Calibri");
    format_set_font_size(format, size);
    format_set_bold(format);
}

void setAlignment(lxw_format* format, uint8_t horizontal)
{
    format_set_align(format, horizontal);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(format);
}

// Every cell of the sheet has one of these: the text cells carry font and alignment with
// the border of their block, the other cells of a merged block only that border.
struct Formats
{
    lxw_format* title;
    lxw_format* subtitle;
    lxw_format* infoFrame;
    lxw_format* columnName;
    lxw_format* data;

    bool isValid() const { return title && subtitle && infoFrame && columnName && data; }
};

Formats makeFormats(XlsxWorkbook& workbook)
{
    const Border headerBorder{true, true, true, false};
    const Border infoBorder{true, true, false, false};
    const Border fullBorder{true, true, true, true};

    Formats formats{workbook.addFormat(), workbook.addFormat(), workbook.addFormat(),
                    workbook.addFormat(), workbook.addFormat()};
    if (!formats.isValid())
        return formats;
    setFont(formats.title, 14);
    setAlignment(formats.title, LXW_ALIGN_CENTER);
    setBorder(formats.title, headerBorder);
    setFont(formats.subtitle, 11);
    setAlignment(formats.subtitle, LXW_ALIGN_CENTER);
    setBorder(formats.subtitle, infoBorder);
    setBorder(formats.infoFrame, infoBorder);
    setFont(formats.columnName, 11);
    setBorder(formats.columnName, fullBorder);
    setAlignment(formats.data, LXW_ALIGN_LEFT);
    setBorder(formats.data, fullBorder);
    return formats;
}

// One sheet written row after row. It measures what it writes, so that each row is as high as
// its cells need and each column, at the end, as wide as its longest line, up to the column's
// bound. Rows and columns count from 1 here, as the sheet shows them.
class SheetFiller
{
public:
    // widestColumns: the most each column grows to, in digit widths; a longer line wraps.
    SheetFiller(lxw_worksheet* sheet, QVector<double> widestColumns)
        : m_sheet(sheet)
        , m_bounds(std::move(widestColumns))
        , m_widths(m_bounds.size(), 0)
    {}

    bool ok() const { return m_ok; }
    bool hasSheet() const { return m_sheet != nullptr; }
    int columnCount() const { return m_bounds.size(); }

    void setText(int row, int column, const QString& text, lxw_format* format)
    {
        const QString cell = ExcelReportWriter::cellText(text);
        measure(column, cell);
        check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                     cell.toUtf8().constData(), format));
    }
    void setNumber(int row, int column, double number, lxw_format* format)
    {
        measure(column, QString::number(number));
        check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), number,
                                     format));
    }
    // The text across every column, over the rows from firstRow to lastRow; it does not widen
    // the columns.
    void setMergedText(int firstRow, int lastRow, const QString& text, lxw_format* format)
    {
        check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), 0, lxw_row_t(lastRow - 1),
                                    lxw_col_t(columnCount() - 1),
                                    ExcelReportWriter::cellText(text).toUtf8().constData(),
                                    format));
    }
    // Makes the row as high as its most wrapped cell; to be called before the next row is
    // begun, since a row once left is written out.
    void endRow(int row)
    {
        if (m_rowLines > 1) {
            check(worksheet_set_row(m_sheet, lxw_row_t(row - 1),
                                    std::min(maxRowHeight, m_rowLines * lineHeight), nullptr));
        }
        m_rowLines = 1;
    }
    // Keeps the rows up to headerRow in sight and puts a filter on the table below them.
    void freezeWithFilter(int headerRow, int lastRow)
    {
        worksheet_freeze_panes(m_sheet, lxw_row_t(headerRow), 0);
        check(worksheet_autofilter(m_sheet, lxw_row_t(headerRow - 1), 0,
                                   lxw_row_t(std::max(headerRow, lastRow) - 1),
                                   lxw_col_t(columnCount() - 1)));
    }
    void fitColumns()
    {
        // The library adds a cell's padding (5 pixels of a 7-pixel digit) to the width it is
        // given; the filter's button takes about two digits more.
        constexpr double padding = 5.0 / 7;
        constexpr double filterButton = 2;
        for (int i = 0; i < columnCount(); ++i) {
            const double width = std::min(m_bounds.at(i), m_widths.at(i) + filterButton);
            check(worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i),
                                       std::max(width, 6.0) - padding, nullptr));
        }
    }

private:
    void check(lxw_error result) { m_ok = m_ok && result == LXW_NO_ERROR; }

    // Widens the column to the cell's longest line and counts the lines the cell takes at the
    // column's bound. Whatever the column's final width, a line no wider than the bound then
    // takes one line, and a wider one wraps at the bound.
    void measure(int column, const QString& text)
    {
        const double bound = m_bounds.at(column - 1);
        double lines = 0;
        int start = 0;
        while (start <= text.size()) {
            int end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = text.size();
            // A final line feed ends the last line; it begins none.
            if (end == text.size() && start == end && start > 0)
                break;
            const double width = (end - start) * characterWidth;
            m_widths[column - 1] = std::max(m_widths.at(column - 1), width);
            lines += std::max(1.0, std::ceil(width / bound));
            start = end + 1;
        }
        m_rowLines = std::max(m_rowLines, lines);
    }

    lxw_worksheet* m_sheet;
    const QVector<double> m_bounds;
    QVector<double> m_widths;
    double m_rowLines = 1;
    bool m_ok = true;
};

// What the totals block counts.
struct Totals
{
    int documents = 0;
    int conforming = 0;
    int failing = 0;
    int notCheckable = 0;
    int errors = 0;
    // By check, in the order of the run's kinds.
    QVector<int> failingBy;
    QVector<int> notCheckedBy;
};

const QString& sheetError()
{
    static const QString cause = QStringLiteral("не удалось заполнить лист отчёта");
    return cause;
}

} // namespace

class ExcelReportWriter::Sheets
{
public:
    Sheets(const Run& run)
        : kinds(run.kinds)
        , folder(run.folder)
        , formats(makeFormats(workbook))
        , report(workbook.addSheet(QStringLiteral("Отчёт")), reportColumnBounds(run.kinds))
        , findings(workbook.addSheet(QStringLiteral("Замечания")), {70, 18, 36, 9, 9, 20, 90})
    {
        totals.failingBy.fill(0, kinds.size());
        totals.notCheckedBy.fill(0, kinds.size());
    }

    bool isValid() const
    {
        return workbook.isValid() && formats.isValid() && report.hasSheet() && findings.hasSheet();
    }

    void writeHeader(const QString& schemaSet)
    {
        report.setMergedText(1, 2, QStringLiteral("ОТЧЁТ"), formats.title);
        report.setMergedText(3, 3,
                             QStringLiteral("Результаты проверки соответствия электронных "
                                            "документов XML схемам данных XSD"),
                             formats.subtitle);
        const QStringList infoLines = {
            QStringLiteral("• Дата формирования отчёта: %1")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm"))),
            QStringLiteral("• Программное обеспечение: " ZORVANE_PROGRAM_NAME),
            QStringLiteral("• Расположение электронных документов: %1")
                .arg(QDir::toNativeSeparators(folder)),
            schemaSet,
        };
        for (int i = 0; i < infoLines.size(); ++i)
            report.setMergedText(4 + i, 4 + i, infoLines.at(i), formats.infoFrame);

        QStringList columnNames = {
            QStringLiteral("Электронный документ"), QStringLiteral("Схема данных"),
            QStringLiteral("Заключение"),           QStringLiteral("Количество ошибок"),
            QStringLiteral("Описание ошибок"),
        };
        for (const CheckKind& kind : kinds)
            columnNames.append(kind.name);
        for (int column = 1; column <= columnNames.size(); ++column)
            report.setText(headerRowCount, column, columnNames.at(column - 1), formats.columnName);
        report.endRow(headerRowCount);

        const QStringList findingColumns = {
            QStringLiteral("Электронный документ"),
            QStringLiteral("Проверка"),
            QStringLiteral("Правило"),
            QStringLiteral("Строка"),
            QStringLiteral("Столбец"),
            QStringLiteral("Уровень"),
            QStringLiteral("Сообщение"),
        };
        for (int column = 1; column <= findingColumns.size(); ++column)
            findings.setText(1, column, findingColumns.at(column - 1), formats.columnName);
        findings.endRow(1);
    }

    void writeDocument(const FileValidationReport& document)
    {
        const QString name = documentName(document.filename, folder);
        ++reportRow;
        report.setText(reportRow, 1, name, formats.data);
        report.setText(reportRow, 2, QFileInfo(document.schema).fileName(), formats.data);
        report.setText(reportRow, 3, conclusionText(document), formats.data);
        report.setNumber(reportRow, 4, document.errorCount(), formats.data);
        report.setText(reportRow, 5, descriptionText(document), formats.data);
        for (int i = 0; i < kinds.size(); ++i)
            report.setText(reportRow, schemaColumnCount + 1 + i,
                           checkText(document, kinds.at(i).id), formats.data);
        report.endRow(reportRow);

        for (const Finding& finding : document.findings) {
            ++findingRow;
            findings.setText(findingRow, 1, name, formats.data);
            findings.setText(findingRow, 2, Verdict::kindOf(finding.getCheck(), kinds).name,
                             formats.data);
            findings.setText(findingRow, 3, finding.getRule(), formats.data);
            findings.setNumber(findingRow, 4, double(finding.getLine()), formats.data);
            findings.setNumber(findingRow, 5, double(finding.getCol()), formats.data);
            findings.setText(findingRow, 6, levelText(finding.getLevel()), formats.data);
            findings.setText(findingRow, 7, finding.getMsg().trimmed(), formats.data);
            findings.endRow(findingRow);
        }
        count(document);
    }

    // The totals under the table, a row apart, so that the table's filter leaves them out.
    void writeTotals()
    {
        QVector<QPair<QString, int>> lines = {
            {QStringLiteral("Документов"), totals.documents},
            {QStringLiteral("Соответствуют"), totals.conforming},
            {QStringLiteral("Не соответствуют"), totals.failing},
        };
        if (totals.notCheckable > 0)
            lines.append({QStringLiteral("Не проверены"), totals.notCheckable});
        for (int i = 0; i < kinds.size(); ++i) {
            lines.append({QStringLiteral("%1: не соответствуют").arg(kinds.at(i).name),
                          totals.failingBy.at(i)});
            if (totals.notCheckedBy.at(i) > 0)
                lines.append({QStringLiteral("%1: не проверены").arg(kinds.at(i).name),
                              totals.notCheckedBy.at(i)});
        }
        lines.append({QStringLiteral("Ошибок всего"), totals.errors});

        int row = reportRow + 2;
        report.setText(row, 1, QStringLiteral("Итого"), formats.columnName);
        report.setText(row, 2, QString(), formats.columnName);
        report.endRow(row);
        for (const auto& line : lines) {
            ++row;
            report.setText(row, 1, line.first, formats.data);
            report.setNumber(row, 2, line.second, formats.data);
            report.endRow(row);
        }
    }

    void writeRunFindings(const QVector<Finding>& runFindings)
    {
        SheetFiller run(workbook.addSheet(QStringLiteral("О проверке")), {20, 30, 60, 90});
        if (!run.hasSheet()) {
            runSheetOk = false;
            return;
        }
        const QStringList runColumns = {QStringLiteral("Уровень"), QStringLiteral("Правило"),
                                        QStringLiteral("Файл"), QStringLiteral("Сообщение")};
        for (int column = 1; column <= runColumns.size(); ++column)
            run.setText(1, column, runColumns.at(column - 1), formats.columnName);
        run.endRow(1);
        for (int i = 0; i < runFindings.size(); ++i) {
            const Finding& finding = runFindings.at(i);
            const Finding::Related place = finding.getRelated();
            const int row = i + 2;
            run.setText(row, 1, levelText(finding.getLevel()), formats.data);
            run.setText(row, 2, finding.getRule(), formats.data);
            run.setText(row, 3,
                        place.line > 0 ? QStringLiteral("%1, строка %2")
                                             .arg(QDir::toNativeSeparators(place.file))
                                             .arg(place.line)
                                       : QDir::toNativeSeparators(place.file),
                        formats.data);
            run.setText(row, 4, finding.getMsg().trimmed(), formats.data);
            run.endRow(row);
        }
        run.freezeWithFilter(1, runFindings.size() + 1);
        run.fitColumns();
        runSheetOk = run.ok();
    }

    // The filters end at the tables' last rows, which are then still the rows being written:
    // nothing may have been written below them yet.
    void endTables()
    {
        report.freezeWithFilter(headerRowCount, reportRow);
        findings.freezeWithFilter(1, findingRow);
    }

    void fitColumns()
    {
        report.fitColumns();
        findings.fitColumns();
    }

    bool filled() const { return report.ok() && findings.ok() && runSheetOk; }

    XlsxWorkbook workbook;

private:
    static QVector<double> reportColumnBounds(const QVector<CheckKind>& kinds)
    {
        QVector<double> bounds = {70, 30, 40, 12, 90};
        bounds.insert(bounds.size(), kinds.size(), 30);
        return bounds;
    }

    void count(const FileValidationReport& document)
    {
        ++totals.documents;
        totals.errors += document.errorCount();
        if (document.conforms())
            ++totals.conforming;
        else if (document.notCheckable())
            ++totals.notCheckable;
        else
            ++totals.failing;
        for (int i = 0; i < kinds.size(); ++i) {
            const QString& check = kinds.at(i).id;
            const FileValidationReport::CheckRun* run = document.checkRun(check);
            if (!run)
                continue;
            switch (document.status(check)) {
            case FileValidationReport::Status::Fail:
                ++totals.failingBy[i];
                break;
            case FileValidationReport::Status::NotChecked:
                if (!run->notApplicable)
                    ++totals.notCheckedBy[i];
                break;
            case FileValidationReport::Status::Pass:
                break;
            }
        }
    }

    const QVector<CheckKind> kinds;
    const QString folder;
    const Formats formats;
    SheetFiller report;
    SheetFiller findings;
    int reportRow = headerRowCount;
    int findingRow = 1;
    bool runSheetOk = true;
    Totals totals;
};

ExcelReportWriter::ExcelReportWriter(QString path)
    : m_path(std::move(path))
{}

ExcelReportWriter::~ExcelReportWriter() = default;

void ExcelReportWriter::setSchemaSet(SchemaSource::DataSource source, const QString& folder,
                                     const QString& networkAddress)
{
    m_schemaSource = source;
    m_schemaFolder = folder;
    m_networkAddress = networkAddress;
}

QString ExcelReportWriter::cellText(const QString& text)
{
    QString result = DiagnosticText::xmlText(text);
    if (result.size() <= maxCellLength)
        return result;

    int keep = maxCellLength - truncationMarker().size();
    if (result.at(keep - 1).isHighSurrogate())
        --keep;
    result.truncate(keep);
    return result + truncationMarker();
}

void ExcelReportWriter::fail(const QString& cause)
{
    if (m_errorString.isEmpty())
        m_errorString = cause;
}

void ExcelReportWriter::begin(const Run& run, const Sink&)
{
    m_written = false;
    m_errorString.clear();
    m_sheets.reset();
    const QString refused = pathRefusal(m_path);
    if (!refused.isEmpty()) {
        fail(refused);
        return;
    }
    m_sheets = std::make_unique<Sheets>(run);
    if (!m_sheets->workbook.isValid()) {
        fail(writeErrorText(m_path, m_sheets->workbook.errorString()));
        m_sheets.reset();
        return;
    }
    if (!m_sheets->isValid()) {
        fail(writeErrorText(m_path, QStringLiteral("не хватает памяти")));
        m_sheets.reset();
        return;
    }
    m_sheets->writeHeader(schemaSetText(m_schemaSource, m_schemaFolder, m_networkAddress));
}

void ExcelReportWriter::document(const FileValidationReport& report)
{
    if (m_sheets)
        m_sheets->writeDocument(report);
}

void ExcelReportWriter::finish(const QVector<Finding>& runFindings, double)
{
    if (!m_sheets)
        return;
    m_sheets->endTables();
    m_sheets->writeTotals();
    m_sheets->fitColumns();
    if (!runFindings.isEmpty())
        m_sheets->writeRunFindings(runFindings);
    if (!m_sheets->filled())
        fail(writeErrorText(m_path, sheetError()));
    else if (!m_sheets->workbook.save(m_path))
        fail(writeErrorText(m_path, m_sheets->workbook.errorString()));
    else
        m_written = true;
    m_sheets.reset();
}

bool ExcelReportWriter::write(const QVector<FileValidationReport>& reports,
                              const QVector<CheckKind>& kinds, const QString& documentsDir,
                              const QVector<Finding>& runFindings)
{
    Run run;
    run.kinds = kinds;
    run.folder = documentsDir;
    run.started = QDateTime::currentDateTime();
    begin(run, Sink());
    for (const FileValidationReport& report : reports)
        document(report);
    finish(runFindings, 0);
    return m_written;
}

QString ExcelReportWriter::withDefaultSuffix(const QString& path)
{
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QStringLiteral(".xlsx");
}

QString ExcelReportWriter::pathRefusal(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"))
        return QStringLiteral("Ошибка. Формат .%1 не поддерживается").arg(suffix);
    const QString refused = FileReplacement::refusal(path);
    return refused.isEmpty() ? QString() : writeErrorText(path, refused);
}
