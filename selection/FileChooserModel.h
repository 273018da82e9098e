#pragma once

#include "SchemaSite.h"
#include "validation/SchemaSource.h"

#include <QHash>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>
#include <vector>

class DownloadFolder;
class FileDialogs;
class HttpsFileDownloader;
class QWindow;

// The list model behind the document list and the schema list. It carries the names of the
// schema sources, which the scene reads as FileChooserModel.Local, .Network and .Bundled.
class FileChooserModel : public QStandardItemModel, public SchemaSource
{
    Q_OBJECT
    Q_PROPERTY(QString currentDirectory READ pwd NOTIFY curDirChanged)
    Q_PROPERTY(QString displayPath READ getDisplayPath NOTIFY displayPathChanged)
    Q_PROPERTY(bool filesSelected READ filesSelected NOTIFY filesSelectedChanged)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY fileCountChanged)
    Q_PROPERTY(qreal networkDownloadProgress READ networkDownloadProgress NOTIFY
                   networkDownloadProgressChanged)
    Q_PROPERTY(QString catalogFile READ catalogFile NOTIFY catalogChanged)
    Q_PROPERTY(QString pendingFolder READ pendingFolder NOTIFY subFoldersFound)
    Q_PROPERTY(bool includeSubFolders READ includeSubFolders NOTIFY includeSubFoldersChanged)

public:
    enum ViewRoles {
        FilePathRole = Qt::UserRole + 1,
    };
    Q_ENUM(ViewRoles)

    explicit FileChooserModel(QObject* parent = nullptr);
    ~FileChooserModel() override;

    Q_INVOKABLE QString pwd() const { return m_pwd; }
    Q_INVOKABLE QStringList getFiles() const { return m_files; }
    Q_INVOKABLE QString getDisplayPath() const { return m_displayPath; }
    Q_INVOKABLE SchemaSource::DataSource getDataSource() const { return m_dataSource; }
    Q_INVOKABLE bool filesSelected() const { return !m_files.isEmpty(); }
    Q_INVOKABLE int fileCount() const { return m_files.size(); }
    qreal networkDownloadProgress() const { return m_networkDownloadProgress; }
    // The XML catalog the schema set is, or empty when the set is a folder of schemas.
    QString catalogFile() const { return m_catalogFile; }
    // The folder that waits for the user to say whether its sub-folders are taken too.
    QString pendingFolder() const { return m_pendingFolder; }
    // The answer last given, offered first the next time.
    bool includeSubFolders() const { return m_includeSubFolders; }

    // Accepts URL strings of one folder or of files in one folder; on success the entries of
    // data are replaced by absolute paths.
    Q_INVOKABLE bool dropFiles(QStringList& data,
                               const QString& expectedType = QStringLiteral("xml"));
    Q_INVOKABLE bool dropXmlFiles(QStringList data);
    Q_INVOKABLE bool showFileChooser(const QString& expectedFileTypes = QStringLiteral("xml"));
    Q_INVOKABLE bool showDirChooser(const QString& expectedFileType = QStringLiteral("xml"));
    Q_INVOKABLE bool cd(const QString& path, const QString& expectedType = QStringLiteral("xml"));
    Q_INVOKABLE bool cdToDefaultSchemaLocation();
    // The schema set becomes the catalog the user picks; its folder is where schemas the
    // catalog does not map are looked for by name. Whether the file is a usable catalog is
    // for whoever loads it to say.
    Q_INVOKABLE bool showCatalogChooser();
    Q_INVOKABLE bool enterCatalog(const QString& file);
    // Enters the pending folder with or without the folders below it.
    Q_INVOKABLE bool answerSubFolders(bool include);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void appendFile(const QString& file);

    Q_INVOKABLE bool downloadSchemas();
    Q_INVOKABLE void cancelDownload();
    Q_INVOKABLE QString getNetworkSchemaAddress(const QString& filename) const;

    QHash<int, QByteArray> roleNames() const override { return m_roleNames; }

    // Replaces the dialogs the model opens; the model owns them.
    void setDialogs(std::unique_ptr<FileDialogs> dialogs);
    // The window the model's dialogs belong to, and the folder they open in.
    void setDialogParent(QWindow* window);
    void setDialogStartFolder(const QString& folder);
    // The folder cdToDefaultSchemaLocation() enters.
    void setDefaultSchemaFolder(const QString& folder) { m_defaultSchemaFolder = folder; }
    // Where downloadSchemas() fetches the official set from.
    void setSchemaSite(const SchemaSite& site) { m_schemaSite = site; }
    // A dropped or chosen folder with sub-folders is entered only once the user has said
    // whether to take them (subFoldersFound(), then answerSubFolders()); otherwise without them.
    void setAskAboutSubFolders(bool ask) { m_askAboutSubFolders = ask; }
    void setIncludeSubFolders(bool include) { m_includeSubFolders = include; }

signals:
    void curDirChanged(const QString& pwd, SchemaSource::DataSource dataSource);
    void error(const QString& msg);
    // A folder was entered without some of its entries of the expected type; msg names them.
    void entriesSkipped(const QString& msg);
    void networkError(const QString& msg);
    void filesSelectedChanged(bool val);
    void selectedNewFiles();
    void fileCountChanged(int count);
    void displayPathChanged(const QString& path);
    void downloadStarted();
    void downloadComplete(bool success);
    void networkDownloadProgressChanged(qreal val);
    void cancelDownloadInternal();
    // Sent once the new set is in place, after curDirChanged().
    void catalogChanged(const QString& file);
    void subFoldersFound(const QString& folder);
    void includeSubFoldersChanged(bool include);

private:
    // Lists the folder's files of expectedType, and those of the folders below it when asked,
    // and enters it with them.
    bool enterListedFolder(const QString& folder, const QString& expectedType, DataSource source,
                           bool withSubFolders = false);
    // A folder the user dropped or chose: entered at once, or once the user has answered.
    bool enterUsersFolder(const QString& folder, const QString& expectedType);
    // Makes folder the current one with files as its list. Every way into a folder ends here,
    // so that the signals always come in the same order.
    void enterFolder(const QString& folder, const QString& displayPath, DataSource source,
                     const QStringList& files, const QString& catalog = QString());
    void onFileDownloaded(const QString& filePath);
    void onRequestComplete(bool success);

    QStringList m_files;
    QString m_pwd;
    QString m_displayPath;
    DataSource m_dataSource = Local;
    // Every folder a download went into, kept until the model goes.
    std::vector<std::unique_ptr<DownloadFolder>> m_downloadFolders;
    QHash<int, QByteArray> m_roleNames;
    HttpsFileDownloader* m_downloader = nullptr;
    qreal m_networkDownloadProgress = 0;
    bool m_currentlyDownloading = false;
    bool m_pendingDownloadRequest = false;
    std::unique_ptr<FileDialogs> m_dialogs;
    QString m_defaultSchemaFolder;
    SchemaSite m_schemaSite;
    QString m_catalogFile;
    bool m_askAboutSubFolders = false;
    bool m_includeSubFolders = true;
    QString m_pendingFolder;
    QString m_pendingType;
};
