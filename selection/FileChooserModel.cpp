/*
 * Fills the list of files to check from drops, file and folder dialogs, a catalog or a download of
 * schemas, and reports through signals which folder is entered and what went wrong. Every
 * successful path ends in enterFolder, which replaces the rows, the folder, its shown path and
 * source, and emits the change signals with the catalog's last. Folders are listed by
 * getDirContents through FolderListing and FolderTree; a folder with sub-folders may wait for
 * answerSubFolders. Downloads run one at a time, a request made meanwhile starts when the current
 * one completes, and the folder of each started download lives as long as the model.
 */
#include "FileChooserModel.h"

#include "DownloadFolder.h"
#include "FileDialogs.h"
#include "FolderListing.h"
#include "FolderTree.h"
#include "HttpsFileDownloader.h"

#include <QDir>
#include <QStandardItem>
#include <QUrl>

#include <utility>

namespace {

// Data modules and the other objects of a documentation folder are named .XML as often as .xml,
// and schemas copied from other systems .XSD: files are recognised by their suffix in any letter
// case, as the command line and the runs do.
bool isOfType(const QFileInfo& info, const QString& type)
{
    // suffix() is what follows the last dot, so report.tar.XML matches xml; a name without a dot
    // has an empty suffix and matches no type.
    return info.suffix().compare(type, Qt::CaseInsensitive) == 0;
}

struct DropValidationResult
{
    bool canDrop = false;
    const QString errMsg;
    bool isDir = false;
    QDir dir;
};

struct DirContents
{
    QStringList files;
    QString err;
    // The entries of the type that were left out, told to the user once.
    QString skipped;
};

const QString filePrefix = QStringLiteral("file://");

DropValidationResult refuseDrop(const QString& message)
{
    return DropValidationResult{false, message, false, QDir()};
}

// Rewrites each entry in place to its absolute local path, so on success data holds paths the list
// can use; a refusal leaves the remaining entries as sent. A folder is taken only as the sole
// entry, and files must all share the first file's folder and carry the expected suffix.
DropValidationResult validateDrop(QStringList& data, const QString& expectedType)
{
    const QString differentFolders =
        QStringLiteral("Одновременная обработка файлов из разных папок не поддерживается");
    QDir dir;
    bool isDir = false;
    bool firstFile = true;
    for (QString& entry : data) {
        // File managers send percent-encoded URLs; names with spaces or Cyrillic letters
        // must come out as the names on disk.
        const QUrl url(entry, QUrl::TolerantMode);
        // Checked on the raw text as well as through QUrl, so an entry must be spelled as a file
        // URL, not merely resolve to a local file.
        if (!entry.startsWith(filePrefix) || !url.isLocalFile())
            return refuseDrop(QStringLiteral("Неподдерживаемый тип операции"));
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (!info.exists() || (!info.isReadable() && !info.isDir()))
            return refuseDrop(QStringLiteral("Некорректный файл: %1").arg(info.fileName()));
        if (info.isDir()) {
            if (data.size() > 1)
                return refuseDrop(differentFolders);
            // Pointing at the folder even when it cannot be entered lets the listing refuse it.
            dir.setPath(info.absoluteFilePath());
            isDir = true;
        } else if (firstFile) {
            dir = info.absoluteDir();
            firstFile = false;
        } else if (info.absoluteDir() != dir) {
            return refuseDrop(differentFolders);
        }
        // Folders skip the suffix test; a drop of notes.txt while xml is expected is refused with
        // a message naming notes.txt and the type.
        if (!info.isDir() && !isOfType(info, expectedType)) {
            return refuseDrop(QStringLiteral("Некорректный файл: %1\nОжидаются файлы типа %2")
                                  .arg(info.fileName(), expectedType));
        }
        entry = info.absoluteFilePath();
    }
    return DropValidationResult{true, QString(), isDir, dir};
}

// Names of the entries of one folder left out, one a line, each led by the way to its folder.
// A folder of the type is no entry left out when the folders below are taken.
void addSkipped(const FolderListing& listing, const QString& prefix, bool foldersTaken,
                QStringList& lines)
{
    for (const FolderListing::SkippedEntry& entry : listing.skipped()) {
        if (!(entry.isFolder && foldersTaken))
            lines.append(QStringLiteral("%1%2 — %3").arg(prefix, entry.name, entry.reason));
    }
    // Names FolderListing could not decode are listed whatever foldersTaken says, each with the
    // same prefix.
    for (const QString& name : listing.undecodableNames())
        lines.append(QStringLiteral("%1%2 — имя не в кодировке UTF-8").arg(prefix, name));
}

// The entries left out; a folder full of them is summed up after the first.
QString skippedText(QStringList lines)
{
    // Only the first ten lines are kept: with 13 lines the text shows ten, then a line telling of
    // 3 more, while the header still counts 13.
    constexpr int shownNames = 10;
    if (lines.isEmpty())
        return QString();
    const int count = lines.size();
    if (count > shownNames) {
        lines.erase(lines.begin() + shownNames, lines.end());
        lines.append(QStringLiteral("и ещё %1").arg(count - shownNames));
    }
    return QStringLiteral("Пропущено элементов папки, которые нельзя проверить как файлы: %1\n%2")
        .arg(count)
        .arg(lines.join(QLatin1Char('\n')));
}

// The window lists a folder, and the folders below it, by the same rule as the batch mode.
DirContents getDirContents(const QString& folder, const QString& expectedFileType,
                           bool withSubFolders)
{
    DirContents result;
    const QDir top(folder);
    // Without sub-folders only the folder itself is listed, made absolute so that the comparison
    // below recognises it as the top.
    const QStringList folders =
        withSubFolders ? FolderTree(folder).folders() : QStringList{top.absolutePath()};
    QStringList skipped;
    for (const QString& current : folders) {
        const QString relative = top.relativeFilePath(current);
        // Entries of the top folder get no prefix; those of a/b get a/b/ before their names in the
        // skipped lines.
        const QString prefix =
            current == top.absolutePath() ? QString() : relative + QLatin1Char('/');
        const FolderListing listing(current, expectedFileType);
        if (!listing.isReadable()) {
            // Only an unreadable top folder ends the listing; an unreadable sub-folder becomes one
            // skipped line and the walk goes on.
            if (prefix.isEmpty()) {
                result.err = QStringLiteral("Некорректная папка");
                return result;
            }
            skipped.append(QStringLiteral("%1 — папку не удалось прочитать").arg(relative));
            continue;
        }
        result.files += listing.documents();
        addSkipped(listing, prefix, withSubFolders, skipped);
    }
    result.skipped = skippedText(skipped);
    // Finding no file is an error even when entries were skipped; the skipped text then follows
    // the error after a blank line, so the user sees why the folder came out empty.
    if (result.files.isEmpty()) {
        result.err = withSubFolders
                         ? QStringLiteral("В папке и вложенных папках не найдено %1-файлов")
                               .arg(expectedFileType)
                         : QStringLiteral("В папке не найдено %1-файлов").arg(expectedFileType);
        if (!result.skipped.isEmpty())
            result.err += QStringLiteral("\n\n") + result.skipped;
    }
    return result;
}

// Files of sub-folders are told apart by the way to them from the folder entered.
QStandardItem* createListItem(const QString& filePath, const QString& folder)
{
    const QFileInfo info(filePath);
    const QString relative =
        folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(info.absoluteFilePath());
    // A file in a sub-folder shows as sub/x.xml; a file outside the folder, whose relative path
    // starts with ../, or a list with no folder shows only the file name.
    const QString shown = relative.isEmpty() || relative.startsWith(QLatin1String("../"))
                              ? info.fileName()
                              : relative;
    auto* item = new QStandardItem(shown);
    item->setData(shown, Qt::DisplayRole);
    item->setData(info.absoluteFilePath(), FileChooserModel::FilePathRole);
    return item;
}

bool hasSubFolders(const QString& folder)
{
    // Hidden folders are not listed by this filter, so a folder whose only sub-folders are hidden
    // does not prompt the question.
    return !QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace
// The role names give views the row's shown text as display and its absolute path as path;
// setDialogs can replace the dialogs made here.
FileChooserModel::FileChooserModel(QObject* parent)
    : QStandardItemModel(parent)
    , m_roleNames{{Qt::DisplayRole, QByteArrayLiteral("display")},
                  {FilePathRole, QByteArrayLiteral("path")}}
    , m_dialogs(std::make_unique<FileDialogs>())
{}

// The download folders go with their members.
FileChooserModel::~FileChooserModel() = default;

// Dropped files open their common folder with just those files listed; a dropped folder goes
// through the sub-folder question instead.
bool FileChooserModel::dropFiles(QStringList& data, const QString& expectedType)
{
    // An empty drop carries no folder to switch to; it is treated like a cancelled dialog.
    if (data.isEmpty())
        return false;
    const DropValidationResult drop = validateDrop(data, expectedType);
    if (!drop.canDrop) {
        emit error(drop.errMsg);
        return false;
    }
    const QString folder = drop.dir.absolutePath();
    if (drop.isDir)
        return enterUsersFolder(folder, expectedType);
    enterFolder(folder, folder, Local, data);
    return true;
}

bool FileChooserModel::dropXmlFiles(QStringList data)
{
    return dropFiles(data, QStringLiteral("xml"));
}

bool FileChooserModel::showFileChooser(const QString& expectedFileTypes)
{
    QStringList filters;
    // Each type becomes its own filter; xml,xsd gives two filters, each matching the suffix in
    // lower and in upper case.
    const QStringList types = expectedFileTypes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Either letter case, as isOfType() takes them.
    for (const QString& type : types)
        filters.append(QStringLiteral("%1-файлы (*.%1 *.%2)").arg(type, type.toUpper()));

    const QStringList files = m_dialogs->getOpenFileNames(QStringLiteral("Выбор файлов"),
                                                          filters.join(QStringLiteral(";;")));
    if (files.isEmpty())
        return false;
    // All chosen files must share the first one's folder; otherwise nothing changes and an error
    // is emitted.
    const QString folder = QFileInfo(files.constFirst()).absolutePath();
    for (const QString& file : files) {
        if (QFileInfo(file).absolutePath() != folder) {
            emit error(QStringLiteral("Выбор файлов из нескольких папок не поддерживается"));
            return false;
        }
    }
    enterFolder(folder, folder, Local, files);
    return true;
}

bool FileChooserModel::showDirChooser(const QString& expectedFileType)
{
    const QString path = m_dialogs->getExistingDirectory(QStringLiteral("Выбор папки"));
    if (path.isEmpty())
        return false;
    return enterUsersFolder(path, expectedFileType);
}

bool FileChooserModel::enterUsersFolder(const QString& folder, const QString& expectedType)
{
    // The question is asked only when it is enabled and the folder has a visible sub-folder;
    // otherwise the folder is listed at once.
    if (!m_askAboutSubFolders || !hasSubFolders(folder))
        return enterListedFolder(folder, expectedType, Local);
    // The folder waits here until answerSubFolders; false tells the caller that nothing was
    // entered yet.
    m_pendingFolder = folder;
    m_pendingType = expectedType;
    emit subFoldersFound(folder);
    return false;
}

bool FileChooserModel::answerSubFolders(bool include)
{
    // Without a pending folder an answer is ignored, and std::exchange clears it so that a second
    // answer does nothing; the answer also becomes the remembered include setting.
    if (m_pendingFolder.isEmpty())
        return false;
    const QString folder = std::exchange(m_pendingFolder, QString());
    if (include != m_includeSubFolders) {
        m_includeSubFolders = include;
        emit includeSubFoldersChanged(include);
    }
    return enterListedFolder(folder, m_pendingType, Local, include);
}

bool FileChooserModel::showCatalogChooser()
{
    const QStringList files = m_dialogs->getOpenFileNames(
        QStringLiteral("Выбор каталога XML"), QStringLiteral("Каталоги XML (*.xml *.XML *.cat)"));
    if (files.isEmpty())
        return false;
    return enterCatalog(files.constFirst());
}

bool FileChooserModel::enterCatalog(const QString& file)
{
    const QFileInfo info(file);
    // The catalog is the only listed file and also the shown path; passing it as the catalog makes
    // enterFolder emit catalogChanged when it differs from the current one.
    enterFolder(info.absolutePath(), info.absoluteFilePath(), Local, {info.absoluteFilePath()},
                info.absoluteFilePath());
    return true;
}

bool FileChooserModel::cd(const QString& path, const QString& expectedType)
{
    return enterListedFolder(path, expectedType, Local);
}

bool FileChooserModel::cdToDefaultSchemaLocation()
{
    return enterListedFolder(m_defaultSchemaFolder, QStringLiteral("xsd"), Bundled);
}

bool FileChooserModel::enterListedFolder(const QString& folder, const QString& expectedType,
                                         DataSource source, bool withSubFolders)
{
    const DirContents listing = getDirContents(folder, expectedType, withSubFolders);
    if (!listing.err.isEmpty()) {
        emit error(listing.err);
        return false;
    }
    enterFolder(folder, folder, source, listing.files);
    if (!listing.skipped.isEmpty())
        emit entriesSkipped(listing.skipped);
    return true;
}

void FileChooserModel::enterFolder(const QString& folder, const QString& displayPath,
                                   DataSource source, const QStringList& files,
                                   const QString& catalog)
{
    // Computed before m_catalogFile is overwritten; an ordinary folder passes an empty catalog, so
    // leaving a catalog also signals the change.
    const bool catalogChanges = catalog != m_catalogFile;
    m_catalogFile = catalog;
    m_pwd = folder;
    m_displayPath = displayPath;
    m_dataSource = source;
    emit displayPathChanged(m_displayPath);
    emit curDirChanged(m_pwd, source);
    // The old rows go before m_files is replaced, and each new row shows its name relative to the
    // new folder.
    if (rowCount() > 0)
        removeRows(0, rowCount());
    m_files = files;
    for (const QString& path : files)
        appendRow(createListItem(path, m_pwd));
    emit filesSelectedChanged(!m_files.isEmpty());
    emit fileCountChanged(m_files.size());
    emit selectedNewFiles();
    // Last: a catalog found unusable takes the window to another set at once, which must not
    // be overwritten by the rest of this one.
    if (catalogChanges)
        emit catalogChanged(m_catalogFile);
}

void FileChooserModel::reset()
{
    if (rowCount() > 0)
        removeRows(0, rowCount());
    m_pwd.clear();
    m_displayPath.clear();
    m_files.clear();
    // Only a catalog that was open produces catalogChanged, with an empty name.
    const bool hadCatalog = !m_catalogFile.isEmpty();
    m_catalogFile.clear();
    emit filesSelectedChanged(false);
    emit fileCountChanged(0);
    emit curDirChanged(QString(), Local);
    emit displayPathChanged(QString());
    if (hadCatalog)
        emit catalogChanged(QString());
}

void FileChooserModel::appendFile(const QString& file)
{
    appendRow(createListItem(file, m_pwd));
}

void FileChooserModel::setDialogParent(QWindow* window)
{
    m_dialogs->setParentWindow(window);
}

void FileChooserModel::setDialogStartFolder(const QString& folder)
{
    m_dialogs->setStartFolder(folder);
}

void FileChooserModel::setDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

bool FileChooserModel::downloadSchemas()
{
    // While a download runs, a new request is only remembered and reported as started;
    // onRequestComplete starts it once the current one ends.
    if (m_currentlyDownloading) {
        m_pendingDownloadRequest = true;
        return true;
    }
    m_currentlyDownloading = true;
    m_pendingDownloadRequest = false;
    auto folder = std::make_unique<DownloadFolder>();
    // If no folder can be made, the current list is kept and no download starts.
    if (!folder->isValid()) {
        emit error(QStringLiteral("Ошибка загрузки схем: невозможно создать временную папку"));
        m_currentlyDownloading = false;
        return false;
    }
    // The list is cleared and progress set to 0 before any file can arrive.
    reset();
    m_networkDownloadProgress = 0;
    emit networkDownloadProgressChanged(m_networkDownloadProgress);

    // The downloader is made once and reused; its signals are connected only then, so later
    // downloads do not connect them twice.
    if (!m_downloader) {
        m_downloader = new HttpsFileDownloader(m_schemaSite.checkAddress, this);
        connect(m_downloader, &HttpsFileDownloader::fileDownloaded, this,
                &FileChooserModel::onFileDownloaded);
        connect(m_downloader, &HttpsFileDownloader::requestComplete, this,
                &FileChooserModel::onRequestComplete);
        connect(m_downloader, &HttpsFileDownloader::error, this, &FileChooserModel::networkError);
        connect(this, &FileChooserModel::cancelDownloadInternal, m_downloader,
                &HttpsFileDownloader::cancelDownload);
    }
    const QString path = folder->path();
    if (!m_downloader->downloadFiles(m_schemaSite.baseUrl, m_schemaSite.fileNames, path)) {
        // The folder goes with its object; the scene then falls back to the default set.
        m_currentlyDownloading = false;
        return false;
    }
    emit downloadStarted();
    // Kept for the model's life, so the downloaded files stay on disk while they are listed.
    m_downloadFolders.push_back(std::move(folder));
    // The list fills as the files arrive.
    enterFolder(path, m_schemaSite.displayAddress, Network, {});
    return true;
}

void FileChooserModel::cancelDownload()
{
    // Reaches the downloader through cancelDownloadInternal, which is connected only once a
    // download has created it.
    emit cancelDownloadInternal();
}

QString FileChooserModel::getNetworkSchemaAddress(const QString& filename) const
{
    // Only the file name is kept and put after baseUrl, so /tmp/x/a.xsd maps to baseUrl followed
    // by a.xsd.
    return m_schemaSite.baseUrl + QFileInfo(filename).fileName();
}

void FileChooserModel::onFileDownloaded(const QString& filePath)
{
    // Each file adds an equal share: with 4 file names progress goes 0.25, 0.5, 0.75 and 1.0 as
    // they arrive.
    m_networkDownloadProgress += 1.0 / m_schemaSite.fileNames.size();
    emit networkDownloadProgressChanged(m_networkDownloadProgress);
    appendFile(filePath);
}

void FileChooserModel::onRequestComplete(bool success)
{
    // Cleared first so that a remembered request can start from here.
    m_currentlyDownloading = false;
    emit downloadComplete(success);
    // Success marks the list as coming from the network again; a failure with no remembered
    // request falls back to the bundled schemas.
    if (success)
        m_dataSource = Network;
    if (m_pendingDownloadRequest) {
        // A remembered request that cannot start must not leave the list empty.
        if (!downloadSchemas())
            cdToDefaultSchemaLocation();
    } else if (!success) {
        cdToDefaultSchemaLocation();
    }
}
