/*
 * Warns when a document's schema address names one S1000D issue but the schema file chosen for it
 * belongs to another. issueIn pulls the "N-N" issue that follows "S1000D_" in a text.
 * issueOfSchema looks for it first in the schema's head, then in its path. It caches the answer
 * per path, keyed by modification time and guarded by a mutex, since several threads check at
 * once. between compares the two issues and builds the warning, with its rule, only when both are
 * known and they differ.
 */
#include "IssueMismatch.h"

#include "DiagnosticRule.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace {

// The namespaces and imports of a schema come in its first lines.
constexpr qint64 headSize = 64 * 1024;

} // namespace

QString IssueMismatch::issueIn(const QString& text)
{
    // For a text containing "S1000D_4-1/" this yields "4-1"; with no match it yields an empty
    // string.
    static const QRegularExpression issue(QStringLiteral("S1000D_(\\d+-\\d+)"));
    return issue.match(text).captured(1);
}

QString IssueMismatch::issueOfSchema(const QString& schemaPath)
{
    static std::mutex mutex;
    static QHash<QString, std::pair<QDateTime, QString>> known;
    const QFileInfo info(schemaPath);
    const QDateTime modified = info.lastModified();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = known.constFind(schemaPath);
        // A cached issue is reused only while the file's modification time is unchanged.
        if (it != known.constEnd() && it->first == modified)
            return it->second;
    }
    // The file is read outside the lock, so other threads are not held up; two threads may compute
    // the same entry, and the later insert simply replaces it.
    QString issue;
    QFile file;
    if (RegularFile::open(file, schemaPath))
        issue = issueIn(QString::fromUtf8(file.read(headSize)));
    if (issue.isEmpty())
        issue = issueIn(info.absoluteFilePath());
    const std::lock_guard<std::mutex> lock(mutex);
    known.insert(schemaPath, {modified, issue});
    return issue;
}

std::optional<Finding> IssueMismatch::between(const QString& location, const QString& schemaPath)
{
    const QString named = issueIn(location);
    if (named.isEmpty())
        return std::nullopt;
    const QString carried = issueOfSchema(schemaPath);
    // No warning when the schema's issue is unknown or matches.
    if (carried.isEmpty() || carried == named)
        return std::nullopt;
    Finding finding(QString(),
                    QStringLiteral("Документы называют схемы выпуска S1000D %1, а схема %2 из "
                                   "папки схем найдена по имени файла и относится к выпуску %3: "
                                   "такие документы проверены по схеме другого выпуска. Чтобы "
                                   "проверить каждый документ по схеме своего выпуска, укажите "
                                   "каталог XML, который сопоставляет адреса схем файлам")
                        .arg(QString(named).replace(QLatin1Char('-'), QLatin1Char('.')), schemaPath,
                             QString(carried).replace(QLatin1Char('-'), QLatin1Char('.'))),
                    Finding::Warning);
    finding.setRule(DiagnosticRule::schemaIssueMismatch);
    return finding;
}
