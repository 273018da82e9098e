#include "CheckCommand.h"

#include "CheckKinds.h"
#include "CommandLineHelp.h"
#include "OutputDestination.h"
#include "ProgressLine.h"
#include "Settings.h"
#include "XmlComponent.h"
#include "results/DiagnosticText.h"
#include "results/ExcelReportWriter.h"
#include "results/FileReplacement.h"
#include "results/JUnitReportWriter.h"
#include "results/JsonReportWriter.h"
#include "results/SarifReportWriter.h"
#include "results/SystemErrorText.h"
#include "results/TextReportWriter.h"
#include "selection/FolderListing.h"
#include "selection/FolderTree.h"
#include "validation/DocumentQueue.h"
#include "validation/RegularFile.h"
#include "validation/SchemaCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <limits>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

using DiagnosticText::oneLine;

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

// Why a folder given with an option cannot be used, as a clause after its name; empty when it
// can be listed. A folder that is there but cannot be read is refused like a missing one: a
// run that quietly took it as empty would say that rules held that were never applied.
QString folderRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return QStringLiteral("не найдена");
        if (error == ELOOP)
            return QStringLiteral("ссылки на неё ведут по кругу");
        if (error == EACCES)
            return QStringLiteral("нет прав на доступ к ней");
        return SystemErrorText::describe(error);
    }
    if (!S_ISDIR(status.st_mode)) {
        const QString kind = RegularFile::kindOf(path);
        return QStringLiteral("это не папка, а %1")
            .arg(kind.isEmpty() ? QStringLiteral("файл") : kind);
    }
    DIR* listing = ::opendir(name.constData());
    if (!listing) {
        const int error = errno;
        return error == EACCES ? QStringLiteral("нет прав на чтение")
                               : SystemErrorText::describe(error);
    }
    ::closedir(listing);
    return QString();
}

// What is said of a folder given with an option that cannot be used: "Папка схем X не найдена."
// or "Папка схем X: это не папка, а файл.".
QString folderMessage(const QString& what, const QString& path, const QString& refusal)
{
    if (refusal == QStringLiteral("не найдена"))
        return QStringLiteral("%1 %2 не найдена.").arg(what, oneLine(path));
    return QStringLiteral("%1 %2: %3.").arg(what, oneLine(path), refusal);
}

// The device and file number of an existing file, through links; nothing for a path that is
// not there.
std::optional<std::pair<dev_t, ino_t>> identity(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

// A name given without a suffix gets the workbook's.
// The check beyond the schema that the argument asks for: --OPTION switches it on,
// --OPTION-dir gives it a folder (suffix "-dir"); null for any other argument.
} // namespace

CheckCommand::CheckCommand(QString defaultSchemaDir, QTextStream& out, QTextStream& err,
                           QObject* parent)
    : QObject(parent)
    , m_defaultSchemaDir(std::move(defaultSchemaDir))
    , m_out(out)
    , m_err(err)
{}

CheckCommand::~CheckCommand() = default;

bool CheckCommand::fail(const QString& message)
{
    m_err << "zorvane: " << message << Qt::endl;
    m_exitStatus = UsageError;
    return false;
}

QVector<CheckCommand::Option> CheckCommand::options()
{
    // A named value of a fixed set, or a refusal that names the set.
    const auto oneOf = [this](const auto& values, auto& target, const QString& refusal) {
        return [this, values, &target, refusal](const QString& value) {
            const auto known = values.constFind(value);
            if (known == values.constEnd())
                return fail(refusal.arg(oneLine(value)));
            target = *known;
            return true;
        };
    };
    // A whole number within bounds, or a refusal followed by the usage.
    const auto number = [this](int& target, int lowest, int highest, const QString& refusal) {
        return [this, &target, lowest, highest, refusal](const QString& value) {
            bool ok = false;
            target = value.toInt(&ok);
            if (!ok || target < lowest || target > highest)
                return fail(refusal + QStringLiteral("\n\n") + CommandLineHelp::usage());
            return true;
        };
    };
    const auto text = [](QString& target) {
        return [&target](const QString& value) {
            target = value;
            return true;
        };
    };

    QVector<Option> table{
        {QStringLiteral("--schemas"), QStringLiteral("папку со схемами"), text(m_schemaDir)},
        {QStringLiteral("--catalog"), QStringLiteral("файл каталога XML"),
         [this](const QString& file) {
             m_catalogFiles.append(file);
             return true;
         }},
        {QStringLiteral("--report"), QStringLiteral("файл отчёта"), text(m_reportPath)},
        {QStringLiteral("--format"), QStringLiteral("вид вывода: text, json, junit или sarif"),
         oneOf(QHash<QString, Format>{{QStringLiteral("text"), Format::Text},
                                      {QStringLiteral("json"), Format::Json},
                                      {QStringLiteral("junit"), Format::JUnit},
                                      {QStringLiteral("sarif"), Format::Sarif}},
               m_format,
               QStringLiteral("Неизвестный вид вывода %1: допустимы text, json, junit и sarif."))},
        {QStringLiteral("--messages"), QStringLiteral("язык сообщений: russian или original"),
         oneOf(
             QHash<QString, DiagnosticText::Wording>{
                 {QStringLiteral("russian"), DiagnosticText::Wording::Russian},
                 {QStringLiteral("original"), DiagnosticText::Wording::Original}},
             m_wording,
             QStringLiteral("Неизвестный язык сообщений %1: допустимы russian и original."))},
        {QStringLiteral("--output"), QStringLiteral("файл для вывода"), text(m_outputPath)},
        {QStringLiteral("--shard"), QStringLiteral("часть в виде K/N"),
         [this](const QString& shard) {
             static const QRegularExpression form(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$"));
             const QRegularExpressionMatch match = form.match(shard);
             m_shardIndex = match.captured(1).toInt();
             m_shardCount = match.captured(2).toInt();
             if (!match.hasMatch() || m_shardCount < 1 || m_shardIndex < 1 ||
                 m_shardIndex > m_shardCount) {
                 return fail(QStringLiteral("После --shard нужно указать часть в виде K/N, где "
                                            "1 ≤ K ≤ N, например 2/4.\n\n%1")
                                 .arg(CommandLineHelp::usage()));
             }
             return true;
         }},
        {QStringLiteral("--jobs"), QStringLiteral("число от 1"),
         number(m_jobs, 1, DocumentQueue::maxJobs,
                QStringLiteral("После --jobs нужно указать число от 1 до %1.")
                    .arg(DocumentQueue::maxJobs))},
        {QStringLiteral("--max-findings"), QStringLiteral("число"),
         number(m_findingsPerRule, 0, std::numeric_limits<int>::max(),
                QStringLiteral("После --max-findings нужно указать число не меньше 0 (0 — "
                               "показывать все)."))},
        {QStringLiteral("--timeout"), QStringLiteral("число секунд"),
         number(m_timeLimitSeconds, 1, maxTimeLimitSeconds,
                QStringLiteral("После --timeout нужно указать число секунд от 1 до %1.")
                    .arg(maxTimeLimitSeconds))},
        {QStringLiteral("--checks"), QStringLiteral("список проверок через запятую"),
         [this](const QString& list) {
             return chooseChecks(list);
         }},
        {QStringLiteral("--brex-missing"), QStringLiteral("error или warn"),
         [this](const QString& level) {
             if (level != QLatin1String("error") && level != QLatin1String("warn")) {
                 return fail(QStringLiteral("После --brex-missing нужно указать error или warn, "
                                            "а не %1.")
                                 .arg(oneLine(level)));
             }
             m_brexOptions.missingIsWarning = level == QLatin1String("warn");
             return true;
         }},
        {QStringLiteral("--sns"), QStringLiteral("normal, strict или lenient"),
         oneOf(QHash<QString, SnsRules::Mode>{{QStringLiteral("normal"), SnsRules::Normal},
                                              {QStringLiteral("strict"), SnsRules::Strict},
                                              {QStringLiteral("lenient"), SnsRules::Lenient}},
               m_brexOptions.sns,
               QStringLiteral("Неизвестная сверка SNS %1: допустимы normal, strict и lenient."))},
        {QStringLiteral("--recursive"), QString(),
         [this](const QString&) {
             m_recursive = true;
             return true;
         }},
        {QStringLiteral("-r"), QString(),
         [this](const QString&) {
             m_recursive = true;
             return true;
         }},
        {QStringLiteral("--no-cache"), QString(),
         [this](const QString&) {
             m_useGrammarCache = false;
             return true;
         }},
    };
    // Each check beyond the schema: its switch, and its folder, which also switches it on.
    for (const CheckKinds::Switchable& entry : CheckKinds::switchable()) {
        const CheckKind& kind = entry.kind();
        const QString option = QStringLiteral("--") + kind.choice.option;
        table.append({option, QString(), [this, id = kind.id](const QString&) {
                          m_checksOn[id];
                          return true;
                      }});
        table.append({option + QStringLiteral("-dir"), kind.choice.folderWanted,
                      [this, kind](const QString& dir) {
                          const QString refused = folderRefusal(dir);
                          if (!refused.isEmpty())
                              return fail(folderMessage(kind.choice.folderName, dir, refused));
                          m_checksOn[kind.id].append(QFileInfo(dir).absoluteFilePath());
                          return true;
                      }});
    }
    return table;
}

bool CheckCommand::chooseChecks(const QString& list)
{
    QStringList known;
    for (const CheckKind& kind : CheckKinds::all())
        known.append(kind.id);
    const QStringList ids = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        if (!known.contains(id)) {
            return fail(QStringLiteral("Неизвестная проверка %1: допустимы %2.")
                            .arg(oneLine(id), known.join(QStringLiteral(", "))));
        }
    }
    if (ids.isEmpty())
        return fail(QStringLiteral("После --checks нужно указать хотя бы одну проверку."));
    m_checkSchema = ids.contains(CheckKind::schema().id);
    for (const QString& id : ids) {
        if (id != CheckKind::schema().id)
            m_checksOn[id];
    }
    return true;
}

bool CheckCommand::parseArguments(const QStringList& arguments)
{
    const QVector<Option> table = options();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const auto option = std::find_if(table.cbegin(), table.cend(), [&](const Option& known) {
            return known.name == argument;
        });
        if (option == table.cend()) {
            if (argument.startsWith(QLatin1String("--"))) {
                return fail(QStringLiteral("Неизвестный параметр %1.\n\n%2")
                                .arg(argument, CommandLineHelp::usage()));
            }
            m_paths.append(argument);
            continue;
        }
        QString value;
        if (!option->valueWanted.isEmpty()) {
            // An empty name is as missing as none.
            if (i + 1 == arguments.size() || arguments.at(i + 1).isEmpty()) {
                return fail(QStringLiteral("После %1 нужно указать %2.")
                                .arg(argument, option->valueWanted));
            }
            value = arguments.at(++i);
        }
        if (!option->apply(value))
            return false;
    }
    if (m_paths.isEmpty())
        return fail(QStringLiteral("Не указаны документы для проверки.\n\n%1")
                        .arg(CommandLineHelp::usage()));
    return true;
}

bool CheckCommand::start(const QStringList& arguments)
{
    if (!parseArguments(arguments))
        return false;

    // Everything that can be known before the run is checked before it: a run over thousands
    // of documents must not end in a refusal of the report's name.
    if (!m_reportPath.isEmpty()) {
        const QString refused = ExcelReportWriter::pathRefusal(workbookPath());
        if (!refused.isEmpty())
            return fail(refused);
    }
    if (!m_outputPath.isEmpty() && !writesInPlace(m_outputPath)) {
        if (isSystemFile(m_outputPath)) {
            return fail(QStringLiteral("Не удалось записать вывод в файл %1: это не обычный "
                                       "файл, а файл системы (/proc, /sys).")
                            .arg(oneLine(m_outputPath)));
        }
        const QString refused = FileReplacement::refusal(m_outputPath);
        if (!refused.isEmpty()) {
            return fail(QStringLiteral("Не удалось записать вывод в файл %1: %2.")
                            .arg(oneLine(m_outputPath), oneLine(refused)));
        }
        if (!m_reportPath.isEmpty() && QFileInfo(m_outputPath).absoluteFilePath() ==
                                           QFileInfo(workbookPath()).absoluteFilePath()) {
            return fail(QStringLiteral("Вывод и отчёт Excel не могут быть записаны в один файл "
                                       "%1.")
                            .arg(oneLine(m_outputPath)));
        }
    }

    const bool bundled = m_schemaDir.isEmpty();
    const QFileInfo schemaInfo(bundled ? m_defaultSchemaDir : m_schemaDir);
    const QString schemaRefusal = folderRefusal(schemaInfo.filePath());
    if (!schemaRefusal.isEmpty())
        return fail(
            folderMessage(QStringLiteral("Папка схем"), schemaInfo.filePath(), schemaRefusal));
    if (!XmlComponent::directoryHasSchemas(schemaInfo.absoluteFilePath()))
        return fail(QStringLiteral("В папке схем %1 нет файлов XSD.").arg(schemaInfo.filePath()));
    m_schemaDir = schemaInfo.absoluteFilePath();
    m_schemaSource = bundled ? SchemaSource::Bundled : SchemaSource::Local;
    // The variable every tool that reads catalogs honours, when no catalog is named.
    if (m_catalogFiles.isEmpty())
        m_catalogFiles = SchemaCatalog::filesFromEnvironment();
    std::shared_ptr<const SchemaCatalog> catalog;
    if (!m_catalogFiles.isEmpty()) {
        QString why;
        catalog = SchemaCatalog::load(m_catalogFiles, &why);
        if (!catalog)
            return fail(why);
    }

    m_documents = collectDocuments(m_paths);
    if (m_shardCount > 1)
        m_documents = shardOf(m_documents);
    if (m_documents.isEmpty() || !refuseOverwritingInputs())
        return false;

    m_component = new XmlComponent(this);
    // Every output is written as the reports come.
    m_component->setKeepsReports(false);
    m_component->setSchemaDir(m_schemaDir, m_schemaSource);
    ValidationOptions options;
    if (m_jobs > 0)
        options.jobs = m_jobs;
    if (m_timeLimitSeconds > 0)
        options.timeLimitMs = m_timeLimitSeconds * 1000;
    if (m_findingsPerRule >= 0) {
        options.findingsPerRule = m_findingsPerRule;
        m_brexOptions.findingsPerRule = m_findingsPerRule;
    }
    if (m_useGrammarCache)
        options.grammarStoreDir = Settings::grammarCacheDir();
    options.catalog = std::move(catalog);
    m_component->setValidationOptions(options);
    m_component->setBusinessRuleOptions(m_brexOptions);
    for (const CheckKinds::Switchable& entry : CheckKinds::switchable()) {
        const auto on = m_checksOn.constFind(entry.kind().id);
        if (on != m_checksOn.constEnd())
            m_component->setCheck(entry.kind().id, true, *on + m_treeFolders);
    }
    m_component->setSchemaChecked(m_checkSchema);
    m_kinds = m_component->checkKinds();
    connect(m_component, &XmlComponent::errorsForFile, this, &CheckCommand::onReport);
    connect(m_component, &XmlComponent::validationComplete, this, &CheckCommand::onComplete);
    connect(m_component, &XmlComponent::error, this,
            [this](const QString& text) { m_err << "zorvane: " << text << Qt::endl; });
    m_component->reset();
    if (m_progressShown)
        m_progress = new ProgressLine(m_err, m_documents.size(), this);
    m_started = QDateTime::currentDateTime();
    m_elapsed.start();
    beginOutput();
    m_component->runValidation(m_documents);
    return true;
}

bool CheckCommand::writesInPlace(const QString& path)
{
    // /dev/null, a terminal, and standard output that is a pipe (/dev/stdout): they take what
    // is written and are never replaced by a file.
    static const QRegularExpression ownStream(
        QStringLiteral("^/(dev/(stdout|stderr|fd/\\d+)|proc/self/fd/\\d+)$"));
    if (ownStream.match(QDir::cleanPath(path)).hasMatch())
        return true;
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

bool CheckCommand::isSystemFile(const QString& path)
{
    // /proc and /sys show the kernel's state as files; /proc/self/mem is the program's memory.
    struct statfs system = {};
    const QFileInfo info(path);
    const QString existing = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    if (::statfs(QFile::encodeName(existing).constData(), &system) != 0)
        return false;
    return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
}

bool CheckCommand::refuseOverwritingInputs()
{
    // What the run reads: the documents, the schemas and the rule sets given. Compared by
    // device and file number, so that no other name of the same file (a link, ./, ../) hides it.
    QStringList inputs = m_documents;
    QStringList folders = m_treeFolders;
    for (const QStringList& given : qAsConst(m_checksOn))
        folders += given;
    folders.append(m_schemaDir);
    for (const QString& folder : qAsConst(folders)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files))
            inputs.append(dir.filePath(name));
    }
    const std::pair<QString, QString> outputs[] = {
        {m_outputPath, QStringLiteral("Вывод")},
        {m_reportPath.isEmpty() ? QString() : workbookPath(), QStringLiteral("Отчёт Excel")}};
    for (const auto& [path, what] : outputs) {
        if (path.isEmpty() || writesInPlace(path))
            continue;
        const auto written = identity(path);
        if (!written)
            continue;
        for (const QString& input : qAsConst(inputs)) {
            if (identity(input) == written) {
                return fail(QStringLiteral("%1 нельзя записать в %2: это тот же файл, что и %3, "
                                           "который проверка читает.")
                                .arg(what, oneLine(path), oneLine(input)));
            }
        }
    }
    return true;
}

// A path that cannot be checked is named on a line of its own and the others are checked
// all the same; the exit status then tells that something went wrong.
QStringList CheckCommand::collectDocuments(const QStringList& paths)
{
    QStringList documents;
    // A path that could not be checked is told at once on the error stream, as every refusal
    // is, and is a finding about the run that every output keeps.
    const auto problem = [this](const QString& message) {
        m_err << "zorvane: " << message << Qt::endl;
        Finding finding(QString(), message, Finding::Error);
        finding.setRule(QStringLiteral("path-unusable"));
        m_pathFindings.append(finding);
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
        const QStringList folders = m_recursive ? FolderTree(info.absoluteFilePath()).folders()
                                                : QStringList{info.absoluteFilePath()};
        int found = 0;
        for (const QString& folder : folders) {
            // A sub-folder is named as the user would find it from the folder given.
            const QString shown =
                folder == info.absoluteFilePath()
                    ? path
                    : QDir(path).filePath(QDir(info.absoluteFilePath()).relativeFilePath(folder));
            const FolderListing listing(folder, QStringLiteral("xml"));
            if (!listing.isReadable()) {
                problem(QStringLiteral("Не удалось прочитать папку %1: %2.")
                            .arg(oneLine(shown), SystemErrorText::describe(listing.error())));
                continue;
            }
            for (const QString& name : listing.undecodableNames()) {
                problem(QStringLiteral("Имя файла %1 в папке %2 не в кодировке UTF-8; файл не "
                                       "проверен.")
                            .arg(oneLine(name), oneLine(shown)));
            }
            for (const FolderListing::SkippedEntry& entry : listing.skipped()) {
                // Looked into on its own when sub-folders are.
                if (entry.isFolder && m_recursive)
                    continue;
                const QString message = QStringLiteral("В папке %1 пропущен %2: %3.")
                                            .arg(oneLine(shown), oneLine(entry.name), entry.reason);
                // A folder beside the documents is told, but is no document that went unchecked.
                if (entry.isFolder)
                    m_err << "zorvane: " << message << Qt::endl;
                else
                    problem(message);
            }
            found += listing.documents().size() + listing.undecodableNames().size() +
                     listing.skipped().size();
            documents += listing.documents();
            // References and business rules are looked for in the whole tree checked.
            if (m_recursive && folder != info.absoluteFilePath())
                m_treeFolders.append(folder);
        }
        if (found == 0)
            problem(QStringLiteral("В папке %1 нет XML-документов.").arg(oneLine(path)));
    }
    return documents;
}

// Every N-th document of the sorted list from the K-th on: parallel jobs of a CI system that
// are given the same paths split them without overlap, whatever order the folders list in.
QStringList CheckCommand::shardOf(QStringList documents) const
{
    std::sort(documents.begin(), documents.end());
    QStringList shard;
    for (int i = m_shardIndex - 1; i < documents.size(); i += m_shardCount)
        shard.append(documents.at(i));
    if (shard.isEmpty()) {
        m_err << "zorvane: "
              << QStringLiteral("В части %1/%2 нет документов: их всего %3.")
                     .arg(m_shardIndex)
                     .arg(m_shardCount)
                     .arg(documents.size())
              << Qt::endl;
    }
    return shard;
}

void CheckCommand::onReport(const FileValidationReport& report)
{
    m_consumer->document(report);
    if (m_workbook)
        m_workbook->document(report);
    // An object left unchecked for want of a schema is no failure.
    if (report.fails())
        m_someFail = true;
    if (m_progress)
        m_progress->advance();
}

void CheckCommand::beginOutput()
{
    switch (m_format) {
    case Format::JUnit:
        m_consumer = std::make_unique<JUnitReportWriter>();
        break;
    case Format::Sarif:
        m_consumer = std::make_unique<SarifReportWriter>();
        break;
    case Format::Json:
        m_consumer = std::make_unique<JsonReportWriter>();
        break;
    case Format::Text:
        m_consumer = std::make_unique<TextReportWriter>();
        break;
    }
    const bool inPlace = !m_outputPath.isEmpty() && writesInPlace(m_outputPath);
    // Text that the progress line would break up waits until the line is gone.
    const bool heldUntilEnd = m_outputPath.isEmpty() && m_progress && ::isatty(STDOUT_FILENO);
    m_output = std::make_unique<OutputDestination>(m_outputPath, inPlace, heldUntilEnd, m_out);
    ReportConsumer::Run run{m_kinds, DiagnosticText::commonFolder(m_documents), m_started,
                            m_wording, QString()};
    if (m_shardCount > 1)
        run.shard = QStringLiteral("%1/%2").arg(m_shardIndex).arg(m_shardCount);
    m_consumer->begin(run, m_output->sink());
    if (!m_reportPath.isEmpty()) {
        m_workbook = std::make_unique<ExcelReportWriter>(workbookPath());
        m_workbook->setSchemaSet(m_schemaSource, m_schemaDir);
        m_workbook->begin(run, ReportConsumer::Sink());
    }
}

QString CheckCommand::workbookPath() const
{
    return ExcelReportWriter::withDefaultSuffix(m_reportPath);
}

bool CheckCommand::finishWorkbook(const QVector<Finding>& runFindings, double seconds)
{
    const QString path = workbookPath();
    m_workbook->finish(runFindings, seconds);
    if (!m_workbook->written()) {
        m_err << "zorvane: " << m_workbook->errorString() << Qt::endl;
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

void CheckCommand::onComplete(const QVector<Finding>& runFindings)
{
    if (m_progress)
        m_progress->erase();
    // An object left unchecked for want of a schema is no failure.
    m_exitStatus = m_someFail ? SomeDoNotConform : AllConform;
    const double seconds = m_elapsed.elapsed() / 1000.0;
    m_consumer->finish(m_pathFindings + runFindings, seconds);
    const bool delivered =
        m_output->finish(m_err) && (!m_outputPath.isEmpty() || outputWritten(m_out, m_err));
    if (!delivered || m_pathProblems)
        m_exitStatus = UsageError;
    if (m_workbook && !finishWorkbook(m_pathFindings + runFindings, seconds))
        m_exitStatus = UsageError;
    emit finished(m_exitStatus);
}
