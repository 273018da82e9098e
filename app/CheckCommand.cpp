#include "CheckCommand.h"

#include "FolderListing.h"
#include "Settings.h"
#include "XmlComponent.h"
#include "results/ExcelReportWriter.h"
#include "results/SystemErrorText.h"
#include "validation/DocumentQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace {

QString levelName(ValidatorError::Level level)
{
    switch (level) {
    case ValidatorError::Warning:
        return QStringLiteral("warning");
    case ValidatorError::Error:
        return QStringLiteral("error");
    case ValidatorError::FatalError:
        break;
    }
    return QStringLiteral("fatal error");
}

// One diagnostic is one line: a line break or another control character in a file name or a
// message is written as an escape, so that no name can forge a line of its own.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n')
            line += QLatin1String("\\n");
        else if (u == '\r')
            line += QLatin1String("\\r");
        else if (u == '\t')
            line += QLatin1String("\\t");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            line += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// Why a path named on the command line cannot be checked at all.
QString pathProblem(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QString();
    const int error = errno;
    if (error == ENOENT)
        return QStringLiteral("Путь %1 не найден.").arg(oneLine(path));
    return QStringLiteral("Путь %1 недоступен: %2.")
        .arg(oneLine(path), SystemErrorText::describe(error));
}

// A name given without a suffix gets the workbook's.
QString reportFileName(const QString& given)
{
    return QFileInfo(given).suffix().isEmpty() ? given + QStringLiteral(".xlsx") : given;
}

} // namespace

CheckCommand::CheckCommand(QString defaultSchemaDir, QTextStream& out, QTextStream& err,
                           QObject* parent)
    : QObject(parent)
    , m_defaultSchemaDir(std::move(defaultSchemaDir))
    , m_out(out)
    , m_err(err)
{}

QString CheckCommand::usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  zorvane                                   открыть окно программы\n"
        "  zorvane --check [ПАРАМЕТРЫ] ПУТЬ...       проверить документы без окна\n"
        "  zorvane --help | --version\n"
        "\n"
        "ПУТЬ — XML-документ или папка с XML-документами (вложенные папки не просматриваются).\n"
        "\n"
        "Параметры:\n"
        "  --schemas ПАПКА     папка со схемами XSD; по умолчанию data_schemas рядом с "
        "программой\n"
        "  --report ФАЙЛ.xlsx  сохранить отчёт Excel о проверке\n"
        "  --format text|json  вид вывода: текст (по умолчанию) или JSON, по объекту в строке\n"
        "  --jobs N            сколько документов проверять одновременно, от 1 до 256\n"
        "                      (по умолчанию — по числу ядер)\n"
        "  --no-cache          не брать готовые схемы из кэша и не сохранять их в кэш\n"
        "                      (кэш — папка zorvane в $XDG_CACHE_HOME или ~/.cache)\n"
        "\n"
        "Каждое замечание выводится строкой «путь:строка:столбец: уровень: сообщение».\n"
        "Код завершения: 0 — все документы соответствуют схемам, 1 — есть несоответствия,\n"
        "2 — ошибка в аргументах, проверять нечего, не удалось сохранить отчёт или вывести\n"
        "результаты.\n");
}

bool CheckCommand::fail(const QString& message)
{
    m_err << "zorvane: " << message << Qt::endl;
    m_exitStatus = UsageError;
    return false;
}

bool CheckCommand::parseArguments(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The option's value, or null after saying what was missing; an empty name is missing.
        const auto value = [&](const QString& what) -> const QString* {
            if (i + 1 == arguments.size() || arguments.at(i + 1).isEmpty()) {
                fail(QStringLiteral("После %1 нужно указать %2.").arg(argument, what));
                return nullptr;
            }
            return &arguments.at(++i);
        };
        if (argument == QLatin1String("--schemas")) {
            const QString* dir = value(QStringLiteral("папку со схемами"));
            if (!dir)
                return false;
            m_schemaDir = *dir;
        } else if (argument == QLatin1String("--report")) {
            const QString* path = value(QStringLiteral("файл отчёта"));
            if (!path)
                return false;
            m_reportPath = *path;
        } else if (argument == QLatin1String("--format")) {
            const QString* format = value(QStringLiteral("вид вывода: text или json"));
            if (!format)
                return false;
            if (*format != QLatin1String("text") && *format != QLatin1String("json"))
                return fail(QStringLiteral("Неизвестный вид вывода %1: допустимы text и json.")
                                .arg(*format));
            m_json = *format == QLatin1String("json");
        } else if (argument == QLatin1String("--jobs")) {
            const QString* jobs = value(QStringLiteral("число от 1"));
            if (!jobs)
                return false;
            bool ok = false;
            m_jobs = jobs->toInt(&ok);
            if (!ok || m_jobs < 1 || m_jobs > DocumentQueue::maxJobs) {
                return fail(QStringLiteral("После --jobs нужно указать число от 1 до %1.\n\n%2")
                                .arg(DocumentQueue::maxJobs)
                                .arg(usage()));
            }
        } else if (argument == QLatin1String("--no-cache")) {
            m_useGrammarCache = false;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("Неизвестный параметр %1.\n\n%2").arg(argument, usage()));
        } else {
            m_paths.append(argument);
        }
    }
    if (m_paths.isEmpty())
        return fail(QStringLiteral("Не указаны документы для проверки.\n\n%1").arg(usage()));
    return true;
}

bool CheckCommand::start(const QStringList& arguments)
{
    if (!parseArguments(arguments))
        return false;

    // Everything that can be known before the run is checked before it: a run over thousands
    // of documents must not end in a refusal of the report's name.
    if (!m_reportPath.isEmpty()) {
        const QString refused = ExcelReportWriter::pathRefusal(reportFileName(m_reportPath));
        if (!refused.isEmpty())
            return fail(refused);
    }

    const bool bundled = m_schemaDir.isEmpty();
    const QFileInfo schemaInfo(bundled ? m_defaultSchemaDir : m_schemaDir);
    if (!schemaInfo.isDir())
        return fail(QStringLiteral("Папка схем %1 не найдена.").arg(schemaInfo.filePath()));
    if (!XmlComponent::directoryHasSchemas(schemaInfo.absoluteFilePath()))
        return fail(QStringLiteral("В папке схем %1 нет файлов XSD.").arg(schemaInfo.filePath()));
    m_schemaDir = schemaInfo.absoluteFilePath();
    m_schemaSource = bundled ? SchemaSource::Bundled : SchemaSource::Local;

    m_documents = collectDocuments(m_paths);
    if (m_documents.isEmpty())
        return false;

    m_component = new XmlComponent(this);
    m_component->setSchemaDir(m_schemaDir, m_schemaSource);
    ValidationOptions options;
    if (m_jobs > 0)
        options.jobs = m_jobs;
    if (m_useGrammarCache)
        options.grammarStoreDir = Settings::grammarCacheDir();
    m_component->setValidationOptions(options);
    connect(m_component, &XmlComponent::errorsForFile, this,
            [this](const FileValidationReport& report) { m_reports.append(report); });
    connect(m_component, &XmlComponent::validationComplete, this, &CheckCommand::onComplete);
    connect(m_component, &XmlComponent::error, this,
            [this](const QString& text) { m_err << "zorvane: " << text << Qt::endl; });
    m_component->reset();
    m_component->runValidation(m_documents);
    return true;
}

// A path that cannot be checked is named on a line of its own and the others are checked
// all the same; the exit status then tells that something went wrong.
QStringList CheckCommand::collectDocuments(const QStringList& paths)
{
    QStringList documents;
    const auto problem = [this](const QString& message) {
        m_err << "zorvane: " << message << Qt::endl;
        m_pathProblems = true;
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString unusable = pathProblem(path);
        if (!unusable.isEmpty()) {
            problem(unusable);
            continue;
        }
        if (!info.isDir()) {
            // The parser names a document by the path it was given; absolute paths keep
            // every diagnostic attached to its document.
            documents.append(info.absoluteFilePath());
            continue;
        }
        const FolderListing listing(info.absoluteFilePath());
        if (!listing.isReadable()) {
            problem(QStringLiteral("Не удалось прочитать папку %1: %2.")
                        .arg(oneLine(path), SystemErrorText::describe(listing.error())));
            continue;
        }
        for (const QString& name : listing.undecodableNames()) {
            problem(QStringLiteral("Имя файла %1 в папке %2 не в кодировке UTF-8; файл не "
                                   "проверен.")
                        .arg(oneLine(name), oneLine(path)));
        }
        if (listing.documents().isEmpty() && listing.undecodableNames().isEmpty())
            problem(QStringLiteral("В папке %1 нет XML-документов.").arg(oneLine(path)));
        documents += listing.documents();
    }
    return documents;
}

void CheckCommand::printText(const FileValidationReport& report, const QString& summary)
{
    m_out << oneLine(summary) << '\n';
    for (const ValidatorError& record : report.errors) {
        m_out << oneLine(record.getFilename()) << ':' << record.getLine() << ':' << record.getCol()
              << ": " << levelName(record.getLevel()) << ": " << oneLine(record.getMsg().trimmed())
              << '\n';
    }
}

void CheckCommand::printJson(const FileValidationReport& report, const QString& summary,
                             bool conforms)
{
    QJsonArray diagnostics;
    for (const ValidatorError& record : report.errors) {
        diagnostics.append(QJsonObject{{"level", levelName(record.getLevel())},
                                       {"line", qint64(record.getLine())},
                                       {"column", qint64(record.getCol())},
                                       {"message", record.getMsg().trimmed()}});
    }
    const QJsonObject document{
        {"path", report.filename}, {"schema", report.schema},
        {"conforms", conforms},    {"structureError", report.xmlStructureError},
        {"summary", summary},      {"diagnostics", diagnostics}};
    m_out << QJsonDocument(document).toJson(QJsonDocument::Compact) << '\n';
}

// The report names the documents' folder: with documents from several folders, their common
// parent.
bool CheckCommand::writeWorkbook(const QStringList& documents)
{
    QString common = QFileInfo(documents.first()).absolutePath();
    for (const QString& document : documents) {
        const QString folder = QFileInfo(document).absolutePath();
        while (folder != common && !folder.startsWith(common + QLatin1Char('/')) &&
               common != QLatin1String("/"))
            common = QFileInfo(common).absolutePath();
    }
    const QString path = reportFileName(m_reportPath);
    ExcelReportWriter writer;
    if (!writer.write(path, m_reports, QDir::toNativeSeparators(common), m_schemaDir,
                      m_schemaSource)) {
        m_err << "zorvane: " << writer.errorString() << Qt::endl;
        return false;
    }
    if (path != m_reportPath)
        m_err << "zorvane: " << QStringLiteral("Отчёт записан в файл %1.").arg(oneLine(path))
              << Qt::endl;
    if (QFileInfo(path).suffix() == QLatin1String("xls")) {
        m_err << "zorvane: "
              << QStringLiteral("Отчёт %1 записан в формате .xlsx (Excel 2007 и новее); "
                                "расширение .xls этому формату не соответствует.")
                     .arg(oneLine(path))
              << Qt::endl;
    }
    return true;
}

// Results that did not reach their reader are a failure, though every check succeeded. The
// stream stops writing at its first failure, so the cause is known only when that failure was
// this last flush.
bool CheckCommand::outputWritten(QTextStream& out, QTextStream& err)
{
    errno = 0;
    out.flush();
    if (out.status() == QTextStream::Ok)
        return true;
    const int error = errno;
    QString message = QStringLiteral("Не удалось записать результаты в стандартный вывод");
    if (error != 0)
        message += QStringLiteral(": ") + SystemErrorText::describe(error);
    err << "zorvane: " << message << '.' << Qt::endl;
    return false;
}

void CheckCommand::onComplete(const QStringList& summaryLines)
{
    int conforming = 0;
    for (int i = 0; i < m_reports.size(); ++i) {
        const FileValidationReport& report = m_reports.at(i);
        const QString summary = summaryLines.value(i);
        const bool conforms = report.conforms;
        if (conforms)
            ++conforming;
        if (m_json)
            printJson(report, summary, conforms);
        else
            printText(report, summary);
    }
    const int total = m_reports.size();
    if (m_json) {
        const QJsonObject totals{{"documents", total},
                                 {"conforming", conforming},
                                 {"nonConforming", total - conforming}};
        m_out << QJsonDocument(QJsonObject{{"totals", totals}}).toJson(QJsonDocument::Compact)
              << '\n';
    } else {
        m_out << QStringLiteral("Итого: проверено документов %1, соответствуют схеме %2, "
                                "не соответствуют %3")
                     .arg(total)
                     .arg(conforming)
                     .arg(total - conforming)
              << '\n';
    }
    m_exitStatus = conforming == total ? AllConform : SomeDoNotConform;
    if (m_pathProblems || !outputWritten(m_out, m_err))
        m_exitStatus = UsageError;
    if (!m_reportPath.isEmpty() && !writeWorkbook(m_documents))
        m_exitStatus = UsageError;
    emit finished(m_exitStatus);
}
