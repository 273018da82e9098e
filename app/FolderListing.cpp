#include "FolderListing.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

// Length of the valid UTF-8 sequence at the start of bytes, 0 when there is none.
int utf8SequenceLength(const char* bytes, int available)
{
    const auto lead = uchar(bytes[0]);
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xf0 && lead < 0xf5 ? 4
                                                     : 0;
    if (length == 0 || length > available)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((uchar(bytes[i]) & 0xc0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    const QString decoded = QString::fromUtf8(bytes, length);
    return decoded.contains(QChar::ReplacementCharacter) ? 0 : length;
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
            text += QStringLiteral("\\x%1").arg(uchar(raw.at(i)), 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
}

FolderListing::FolderListing(const QString& folder)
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
        // Hidden files (editors' backups and locks among them) are not documents of the folder.
        if (raw.startsWith('.') || !raw.toLower().endsWith(".xml"))
            continue;
        // A folder named like a document is a folder; links are followed to what they name.
        struct stat status = {};
        if (stat((localFolder + '/' + raw).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            continue;
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            m_undecodable.append(escapedName(raw));
        else
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    std::sort(m_undecodable.begin(), m_undecodable.end());
    const QDir base(absolute);
    for (const QString& name : names)
        m_documents.append(base.filePath(name));
}
