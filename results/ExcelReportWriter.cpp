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

namespace {

// The columns over all checks; one for each check of the run follows them.
constexpr int schemaColumnCount = 5;
constexpr int headerRowCount = 8;
// Every column and every row of the sheet has the same size.
constexpr double columnWidth = 25;
constexpr double rowHeight = 25;

const QString& truncationMarker()
{
    static const QString marker = QStringLiteral("\n… [текст сокращён]");
    return marker;
}

QString writeErrorText(const QString& path, const QString& cause)
{
    return QStringLiteral("Ошибка записи файла отчёта %1.\nПричина: %2.").arg(path, cause);
}

bool storable(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20)
        return u == '\t' || u == '\n' || u == '\r';
    return u != 0xfffe && u != 0xffff;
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
    QString text;
    for (int i = 0; i < report.findings.size(); ++i) {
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
    lxw_format* headerFrame;
    lxw_format* subtitle;
    lxw_format* infoFrame;
    lxw_format* columnName;
    lxw_format* data;

    bool isValid() const
    {
        return title && headerFrame && subtitle && infoFrame && columnName && data;
    }
};

Formats makeFormats(XlsxWorkbook& workbook)
{
    const Border headerBorder{true, true, true, false};
    const Border infoBorder{true, true, false, false};
    const Border fullBorder{true, true, true, true};

    Formats formats{workbook.addFormat(), workbook.addFormat(), workbook.addFormat(),
                    workbook.addFormat(), workbook.addFormat(), workbook.addFormat()};
    if (!formats.isValid())
        return formats;
    setFont(formats.title, 14);
    setAlignment(formats.title, LXW_ALIGN_CENTER);
    setBorder(formats.title, headerBorder);
    setBorder(formats.headerFrame, headerBorder);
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

// Rows and columns count from 1 here, as the sheet shows them.
class SheetFiller
{
public:
    SheetFiller(lxw_worksheet* sheet, int columnCount)
        : m_sheet(sheet)
        , m_columnCount(columnCount)
    {}

    bool ok() const { return m_ok; }

    void setNumber(int row, int column, double number, lxw_format* format)
    {
        check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), number,
                                     format));
    }
    // A filter over the columns of the first row and the rows below it up to lastRow.
    void filter(int lastRow)
    {
        check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(lastRow - 1),
                                   lxw_col_t(m_columnCount - 1)));
        worksheet_freeze_panes(m_sheet, 1, 0);
    }
    void setText(int row, int column, const QString& text, lxw_format* format)
    {
        const QByteArray utf8 = ExcelReportWriter::cellText(text).toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                     utf8.constData(), format));
    }

    // The first cell holds the text; the others of the block keep only the block's frame.
    void setMergedText(int firstRow, int lastRow, const QString& text, lxw_format* textFormat,
                       lxw_format* frameFormat)
    {
        const QByteArray utf8 = ExcelReportWriter::cellText(text).toUtf8();
        check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), 0, lxw_row_t(lastRow - 1),
                                    lxw_col_t(m_columnCount - 1), utf8.constData(), textFormat));
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = row == firstRow ? 2 : 1; column <= m_columnCount; ++column)
                check(worksheet_write_blank(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                            frameFormat));
        }
    }

private:
    void check(lxw_error result) { m_ok = m_ok && result == LXW_NO_ERROR; }

    lxw_worksheet* m_sheet;
    int m_columnCount;
    bool m_ok = true;
};

} // namespace

QString ExcelReportWriter::cellText(const QString& text)
{
    QString result = text;
    QChar* chars = result.data();
    const int size = result.size();
    for (int i = 0; i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (chars[i].isSurrogate() || !storable(chars[i]))
            chars[i] = QChar::ReplacementCharacter;
    }
    if (result.size() <= maxCellLength)
        return result;

    int keep = maxCellLength - truncationMarker().size();
    if (result.at(keep - 1).isHighSurrogate())
        --keep;
    result.truncate(keep);
    return result + truncationMarker();
}

bool ExcelReportWriter::fail(const QString& message)
{
    m_errorString = message;
    return false;
}

bool ExcelReportWriter::write(const QString& path, const QVector<FileValidationReport>& reports,
                              const QString& documentsDir, const QString& schemaDir,
                              SchemaSource::DataSource schemaSource,
                              const QVector<CheckKind>& kinds, const QVector<Finding>& runFindings)
{
    m_errorString.clear();
    const QString refused = pathRefusal(path);
    if (!refused.isEmpty())
        return fail(refused);

    XlsxWorkbook workbook;
    if (!workbook.isValid())
        return fail(writeErrorText(path, workbook.errorString()));
    const Formats formats = makeFormats(workbook);
    lxw_worksheet* findingSheet = workbook.addSheet(QStringLiteral("Замечания"));
    lxw_worksheet* runSheet =
        runFindings.isEmpty() ? nullptr : workbook.addSheet(QStringLiteral("О проверке"));
    if (!workbook.setCellSize(columnWidth, rowHeight) || !formats.isValid() || !findingSheet ||
        (!runFindings.isEmpty() && !runSheet))
        return fail(writeErrorText(path, QStringLiteral("не хватает памяти")));

    const int columnCount = schemaColumnCount + kinds.size();
    SheetFiller sheet(workbook.sheet(), columnCount);
    sheet.setMergedText(1, 2, QStringLiteral("ОТЧЁТ"), formats.title, formats.headerFrame);
    sheet.setMergedText(3, 3,
                        QStringLiteral("Результаты проверки соответствия электронных документов "
                                       "XML схемам данных XSD"),
                        formats.subtitle, formats.infoFrame);
    const QStringList infoLines = {
        QStringLiteral("• Дата формирования отчета: %1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm"))),
        QStringLiteral("• Программное обеспечение: " ZORVANE_PROGRAM_NAME),
        QStringLiteral("• Расположение электронных документов: %1")
            .arg(QDir::toNativeSeparators(documentsDir)),
        schemaSetText(schemaSource, schemaDir, m_networkSchemaAddress),
    };
    for (int i = 0; i < infoLines.size(); ++i)
        sheet.setMergedText(4 + i, 4 + i, infoLines.at(i), formats.infoFrame, formats.infoFrame);

    QStringList columnNames = {
        QStringLiteral("Электронный документ"), QStringLiteral("Схема данных"),
        QStringLiteral("Заключение"),           QStringLiteral("Количество ошибок"),
        QStringLiteral("Описание ошибок"),
    };
    for (const CheckKind& kind : kinds)
        columnNames.append(kind.name);
    for (int column = 1; column <= columnCount; ++column)
        sheet.setText(headerRowCount, column, columnNames.at(column - 1), formats.columnName);

    const QStringList findingColumns = {
        QStringLiteral("Электронный документ"),
        QStringLiteral("Проверка"),
        QStringLiteral("Правило"),
        QStringLiteral("Строка"),
        QStringLiteral("Столбец"),
        QStringLiteral("Уровень"),
        QStringLiteral("Сообщение"),
    };
    SheetFiller findingRows(findingSheet, findingColumns.size());
    for (int column = 1; column <= findingColumns.size(); ++column)
        findingRows.setText(1, column, findingColumns.at(column - 1), formats.columnName);
    int findingRow = 1;

    int row = headerRowCount;
    for (const FileValidationReport& report : reports) {
        ++row;
        const QString document = documentName(report.filename, documentsDir);
        sheet.setText(row, 1, document, formats.data);
        sheet.setText(row, 2, QFileInfo(report.schema).fileName(), formats.data);
        sheet.setText(row, 3, conclusionText(report), formats.data);
        sheet.setText(row, 4, QString::number(report.errorCount()), formats.data);
        sheet.setText(row, 5, descriptionText(report), formats.data);
        for (int i = 0; i < kinds.size(); ++i)
            sheet.setText(row, schemaColumnCount + 1 + i, checkText(report, kinds.at(i).id),
                          formats.data);
        for (const Finding& finding : report.findings) {
            ++findingRow;
            findingRows.setText(findingRow, 1, document, formats.data);
            findingRows.setText(findingRow, 2, Verdict::kindOf(finding.getCheck(), kinds).name,
                                formats.data);
            findingRows.setText(findingRow, 3, finding.getRule(), formats.data);
            findingRows.setNumber(findingRow, 4, double(finding.getLine()), formats.data);
            findingRows.setNumber(findingRow, 5, double(finding.getCol()), formats.data);
            findingRows.setText(findingRow, 6, levelText(finding.getLevel()), formats.data);
            findingRows.setText(findingRow, 7, finding.getMsg().trimmed(), formats.data);
        }
    }
    findingRows.filter(findingRow);

    SheetFiller runRows(runSheet, 4);
    if (runSheet) {
        const QStringList runColumns = {QStringLiteral("Уровень"), QStringLiteral("Правило"),
                                        QStringLiteral("Файл"), QStringLiteral("Сообщение")};
        for (int column = 1; column <= runColumns.size(); ++column)
            runRows.setText(1, column, runColumns.at(column - 1), formats.columnName);
        for (int i = 0; i < runFindings.size(); ++i) {
            const Finding& finding = runFindings.at(i);
            const Finding::Related place = finding.getRelated();
            runRows.setText(i + 2, 1, levelText(finding.getLevel()), formats.data);
            runRows.setText(i + 2, 2, finding.getRule(), formats.data);
            runRows.setText(i + 2, 3,
                            place.line > 0 ? QStringLiteral("%1, строка %2")
                                                 .arg(QDir::toNativeSeparators(place.file))
                                                 .arg(place.line)
                                           : QDir::toNativeSeparators(place.file),
                            formats.data);
            runRows.setText(i + 2, 4, finding.getMsg().trimmed(), formats.data);
        }
    }

    if (!sheet.ok() || !findingRows.ok() || !runRows.ok())
        return fail(writeErrorText(path, QStringLiteral("не удалось заполнить лист отчёта")));
    if (!workbook.save(path))
        return fail(writeErrorText(path, workbook.errorString()));
    return true;
}

QString ExcelReportWriter::pathRefusal(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"))
        return QStringLiteral("Ошибка. Формат .%1 не поддерживается").arg(suffix);
    const QString refused = FileReplacement::refusal(path);
    return refused.isEmpty() ? QString() : writeErrorText(path, refused);
}
