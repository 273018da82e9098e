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

    // Accepts URL strings of one folder or of files in one folder; on success the entries of
    // data are replaced by absolute paths.
    Q_INVOKABLE bool dropFiles(QStringList& data,
                               const QString& expectedType = QStringLiteral("xml"));
    Q_INVOKABLE bool dropXmlFiles(QStringList data);
    Q_INVOKABLE bool showFileChooser(const QString& expectedFileTypes = QStringLiteral("xml"));
    Q_INVOKABLE bool showDirChooser(const QString& expectedFileType = QStringLiteral("xml"));
    Q_INVOKABLE bool cd(const QString& path, const QString& expectedType = QStringLiteral("xml"));
    Q_INVOKABLE bool cdToDefaultSchemaLocation();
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

private:
    // Lists the folder's files of expectedType and enters it with them.
    bool enterListedFolder(const QString& folder, const QString& expectedType, DataSource source);
    // Makes folder the current one with files as its list. Every way into a folder ends here,
    // so that the signals always come in the same order.
    void enterFolder(const QString& folder, const QString& displayPath, DataSource source,
                     const QStringList& files);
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
};
