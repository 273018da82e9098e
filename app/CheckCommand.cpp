#include "CheckCommand.h"

#include "validation/XmlComponent.h"

#include <QDir>
#include <QFileInfo>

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
        "  zorvane --check [--schemas ПАПКА] ПУТЬ...  проверить документы без окна\n"
        "  zorvane --help | --version\n"
        "\n"
        "ПУТЬ — XML-документ или папка с XML-документами (вложенные папки не просматриваются).\n"
        "--schemas ПАПКА — папка со схемами XSD; по умолчанию папка data_schemas рядом с "
        "программой.\n"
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

bool CheckCommand::start(const QStringList& arguments)
{
    QString schemaDir;
    QStringList paths;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--schemas")) {
            if (i + 1 == arguments.size())
                return fail(QStringLiteral("После --schemas нужно указать папку со схемами."));
            schemaDir = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("Неизвестный параметр %1.\n\n%2").arg(argument, usage()));
        } else {
            paths.append(argument);
        }
    }
    if (paths.isEmpty())
        return fail(QStringLiteral("Не указаны документы для проверки.\n\n%1").arg(usage()));

    const bool bundled = schemaDir.isEmpty();
    const QFileInfo schemaInfo(bundled ? m_defaultSchemaDir : schemaDir);
    if (!schemaInfo.isDir())
        return fail(QStringLiteral("Папка схем %1 не найдена.").arg(schemaInfo.filePath()));
    if (!XmlComponent::directoryHasSchemas(schemaInfo.absoluteFilePath()))
        return fail(QStringLiteral("В папке схем %1 нет файлов XSD.").arg(schemaInfo.filePath()));

    const QStringList documents = collectDocuments(paths);
    if (documents.isEmpty())
        return false;

    m_component = new XmlComponent(this);
    m_component->setSchemaDir(schemaInfo.absoluteFilePath(),
                              bundled ? FileChooserModel::Bundled : FileChooserModel::Local);
    connect(m_component, &XmlComponent::errorsForFile, this,
            [this](const FileValidationReport& report) { m_reports.append(report); });
    connect(m_component, &XmlComponent::validationComplete, this, &CheckCommand::onComplete);
    connect(m_component, &XmlComponent::error, this,
            [this](const QString& text) { m_err << "zorvane: " << text << Qt::endl; });
    m_component->reset();
    m_component->runValidation(documents);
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

void CheckCommand::printReport(const FileValidationReport& report)
{
    for (const ValidatorError& record : report.errors) {
        m_out << record.getFilename() << ':' << record.getLine() << ':' << record.getCol() << ": "
              << levelName(record.getLevel()) << ": " << record.getMsg().trimmed() << '\n';
    }
}

void CheckCommand::onComplete(const QStringList& summaryLines)
{
    int conforming = 0;
    for (int i = 0; i < m_reports.size(); ++i) {
        const FileValidationReport& report = m_reports.at(i);
        const QString summary = summaryLines.value(i);
        m_out << summary << '\n';
        printReport(report);
        // Errors that Xerces places in a schema file leave the report without records but
        // not conforming; the summary line is the verdict.
        const QString name = QFileInfo(report.filename).fileName();
        if (report.errors.isEmpty() &&
            summary == QStringLiteral("Файл %1 соответствует схеме").arg(name))
            ++conforming;
    }
    const int total = m_reports.size();
    m_out << QStringLiteral("Итого: проверено документов %1, соответствуют схеме %2, "
                            "не соответствуют %3")
                 .arg(total)
                 .arg(conforming)
                 .arg(total - conforming)
          << Qt::endl;
    m_exitStatus = conforming == total ? AllConform : SomeDoNotConform;
    emit finished(m_exitStatus);
}
