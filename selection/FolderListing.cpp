/*
 * Lists one folder with POSIX opendir and readdir rather than QDir, so that names whose bytes do
 * not survive file-name decoding are reported instead of lost. Each entry that
 * DocumentName::isDocument accepts goes to one of three lists: names that do not round-trip
 * through decodeName and encodeName, entries that stat (following links) shows are no regular
 * file, each with a reason, and the documents, which are sorted case-blind and made absolute.
 */
#include "FolderListing.h"

#include "validation/DocumentName.h"
#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Lets unique_ptr close the directory stream on every way out of the constructor.
struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

// Length of the valid UTF-8 sequence at the start of bytes, 0 when there is none.
int utf8SequenceLength(const char* bytes, int available)
{
    const auto lead = uchar(bytes[0]);
    // A lead byte of 0xc0 or 0xc1 can only start an overlong two-byte form, and one of 0xf5 or
    // above a code point past U+10FFFF, so both count as invalid here.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xf0 && lead < 0xf5 ? 4
                                                     : 0;
    if (length == 0 || length > available)
        return 0;
    for (int i = 1; i < length; ++i) {
        // With 0xE9 followed by 'a', the lead asks for three bytes, but 'a' has top bits 01 rather
        // than 10, so 0 is returned and the caller escapes only 0xE9.
        if ((uchar(bytes[i]) & 0xc0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    const QString decoded = QString::fromUtf8(bytes, length);
    return decoded.contains(QChar::ReplacementCharacter) ? 0 : length;
}

// Why the entry at path is no file of the folder; an empty reason when it is one. A link is
// followed to what it names: a link to a file is that file.
FolderListing::SkippedEntry skippedEntry(const QString& name, const QByteArray& path)
{
    FolderListing::SkippedEntry skipped{name, QString(), false};
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0) {
        // errno is saved first because the lstat call below may overwrite it.
        const int error = errno;
        struct stat link = {};
        const bool isLink = ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode);
        if (error == ELOOP)
            skipped.reason =
                QStringLiteral("символические ссылки указывают друг на друга по кругу");
        else if (isLink && error == ENOENT)
            skipped.reason = QStringLiteral("символическая ссылка никуда не ведёт");
        else if (error == EACCES)
            skipped.reason = QStringLiteral("нет доступа");
        else
            skipped.reason = QStringLiteral("не удалось узнать, что это");
        return skipped;
    }
    // A regular file, reached directly or through a link, keeps the empty reason and is listed.
    if (S_ISREG(status.st_mode))
        return skipped;
    struct stat link = {};
    // lstat is needed because stat has already followed any link and cannot tell a link to a
    // folder from the folder itself.
    const bool isLink = ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    skipped.isFolder = S_ISDIR(status.st_mode);
    skipped.reason = skipped.isFolder && isLink
                         ? QStringLiteral("это ссылка на папку")
                         : QStringLiteral("это ") + RegularFile::kindOfMode(status.st_mode);
    return skipped;
}

} // namespace

QString FolderListing::escapedName(const QByteArray& raw)
{
    QString text;
    int i = 0;
    while (i < raw.size()) {
        const int length = utf8SequenceLength(raw.constData() + i, raw.size() - i);
        if (length > 0) {
            text += QString::fromUtf8(raw.constData() + i, length);
            i += length;
        } else {
            // Each rejected byte becomes two lowercase hex digits, 0xFF giving \xff, and decoding
            // resumes at the next byte.
            text += QStringLiteral("\\x%1").arg(uchar(raw.at(i)), 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
}

FolderListing::FolderListing(const QString& folder, const QString& type)
{
    const QString absolute = QDir(folder).absolutePath();
    const QByteArray localFolder = QFile::encodeName(absolute);
    const std::unique_ptr<DIR, DirCloser> dir(opendir(localFolder.constData()));
    if (!dir) {
        m_error = errno;
        return;
    }
    m_readable = true;

    QStringList names;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        if (!DocumentName::isDocument(name, type))
            continue;
        // A name whose bytes the decoding cannot reproduce would name another file once encoded
        // again, so it is reported by its escaped bytes and never passed to stat.
        if (QFile::encodeName(name) != raw) {
            m_undecodable.append(escapedName(raw));
            continue;
        }
        const SkippedEntry skipped = skippedEntry(name, localFolder + '/' + raw);
        if (skipped.reason.isEmpty())
            names.append(name);
        else
            m_skipped.append(skipped);
    }
    const auto byName = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    std::sort(names.begin(), names.end(), byName);
    std::sort(
        m_skipped.begin(), m_skipped.end(),
        [&byName](const SkippedEntry& a, const SkippedEntry& b) { return byName(a.name, b.name); });
    // Undecodable names are ordered by plain string comparison, not by the case-blind order used
    // for the other lists.
    std::sort(m_undecodable.begin(), m_undecodable.end());
    const QDir base(absolute);
    for (const QString& name : names)
        m_documents.append(base.filePath(name));
}
