#include "CheckCommand.h"

#include "results/ExcelReportWriter.h"
#include "validation/XmlComponent.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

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
        "  --jobs N            сколько документов проверять одновременно (по умолчанию — по\n"
        "                      числу ядер)\n"
        "  --no-schema-reuse   загружать схему заново для каждого документа (медленнее; для\n"
        "                      сравнения)\n"
        "\n"
        "Каждое замечание выводится строкой «путь:строка:столбец: уровень: сообщение».\n"
        "Код завершения: 0 — все документы соответствуют схемам, 1 — есть несоответствия,\n"
        "2 — ошибка в аргументах или проверять нечего.\n");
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
        const auto value = [&](const QString& what) -> const QString* {
            if (i + 1 == arguments.size()) {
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
            if (!ok || m_jobs < 1)
                return fail(QStringLiteral("После --jobs нужно указать число от 1."));
        } else if (argument == QLatin1String("--no-schema-reuse")) {
            m_reuseGrammars = false;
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

    const bool bundled = m_schemaDir.isEmpty();
    const QFileInfo schemaInfo(bundled ? m_defaultSchemaDir : m_schemaDir);
    if (!schemaInfo.isDir())
        return fail(QStringLiteral("Папка схем %1 не найдена.").arg(schemaInfo.filePath()));
    if (!XmlComponent::directoryHasSchemas(schemaInfo.absoluteFilePath()))
        return fail(QStringLiteral("В папке схем %1 нет файлов XSD.").arg(schemaInfo.filePath()));
    m_schemaDir = schemaInfo.absoluteFilePath();
    m_schemaSource = bundled ? FileChooserModel::Bundled : FileChooserModel::Local;

    m_documents = collectDocuments(m_paths);
    if (m_documents.isEmpty())
        return false;

    m_component = new XmlComponent(this);
    m_component->setSchemaDir(m_schemaDir, m_schemaSource);
    m_component->setValidationOptions(m_jobs > 0 ? m_jobs : QThread::idealThreadCount(),
                                      m_reuseGrammars);
    connect(m_component, &XmlComponent::errorsForFile, this,
            [this](const FileValidationReport& report) { m_reports.append(report); });
    connect(m_component, &XmlComponent::validationComplete, this, &CheckCommand::onComplete);
    connect(m_component, &XmlComponent::error, this,
            [this](const QString& text) { m_err << "zorvane: " << text << Qt::endl; });
    m_component->reset();
    m_component->runValidation(m_documents);
    return true;
}

QStringList CheckCommand::collectDocuments(const QStringList& paths)
{
    QStringList documents;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            fail(QStringLiteral("Путь %1 не найден.").arg(path));
            return {};
        }
        if (!info.isDir()) {
            // The parser names a document by the path it was given; absolute paths keep
            // every diagnostic attached to its document.
            documents.append(info.absoluteFilePath());
            continue;
        }
        const QDir dir(info.absoluteFilePath(), QStringLiteral("*.xml"),
                       QDir::Name | QDir::IgnoreCase, QDir::Files);
        const QFileInfoList entries = dir.entryInfoList();
        if (entries.isEmpty()) {
            fail(QStringLiteral("В папке %1 нет XML-документов.").arg(path));
            return {};
        }
        for (const QFileInfo& entry : entries)
            documents.append(entry.absoluteFilePath());
    }
    return documents;
}

void CheckCommand::printText(const FileValidationReport& report, const QString& summary)
{
    m_out << summary << '\n';
    for (const ValidatorError& record : report.errors) {
        m_out << record.getFilename() << ':' << record.getLine() << ':' << record.getCol() << ": "
              << levelName(record.getLevel()) << ": " << record.getMsg().trimmed() << '\n';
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
    QString path = m_reportPath;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    ExcelReportWriter writer;
    if (writer.write(path, m_reports, QDir::toNativeSeparators(common), m_schemaDir,
                     m_schemaSource))
        return true;
    m_err << "zorvane: " << writer.errorString() << Qt::endl;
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
              << Qt::endl;
    } else {
        m_out << QStringLiteral("Итого: проверено документов %1, соответствуют схеме %2, "
                                "не соответствуют %3")
                     .arg(total)
                     .arg(conforming)
                     .arg(total - conforming)
              << Qt::endl;
    }
    m_exitStatus = conforming == total ? AllConform : SomeDoNotConform;
    if (!m_reportPath.isEmpty() && !writeWorkbook(m_documents))
        m_exitStatus = UsageError;
    emit finished(m_exitStatus);
}
