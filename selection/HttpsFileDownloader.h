#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class DownloadFolder;
class QFile;
class QNetworkReply;
class QUrl;

// Downloads a list of files from one base address into one folder, all transfers at once, and
// reports each arrived file, each failure and the end of the batch. The files are schemas: one
// larger than any schema can be (SchemaSizeLimit) is stopped, however it comes, and fails.
class HttpsFileDownloader : public QObject
{
    Q_OBJECT

public:
    // checkAddress is asked before every batch but the first, so that a lost connection is
    // told as one message rather than as a failure of every file.
    explicit HttpsFileDownloader(QString checkAddress, QObject* parent = nullptr);
    ~HttpsFileDownloader() override;

    // An empty destination makes a temporary folder that lives as long as the downloader.
    bool downloadFiles(QString baseUrl, const QStringList& fileNames, QString destination);

    // How long the connection test or a running batch may go without any data arriving
    // before the connection counts as lost.
    int stallTimeout() const { return m_stallTimeoutMs; }
    void setStallTimeout(int msec);

public slots:
    void cancelDownload();

signals:
    void error(const QString& msg);
    void fileDownloaded(const QString& filePath);
    void requestComplete(bool success);
    void cancelDownloadInternal();

private:
    bool checkNetworkConnected();
    void downloadFile(const QUrl& url, QFile* file);
    bool isCurrent(quint64 batch) const { return m_batchRunning && batch == m_batch; }
    // received counts what the transfer has brought so far.
    void onDataArrived(QNetworkReply* reply, QFile* file, quint64 batch, qint64& received);
    void dropOversized(QNetworkReply* reply, QFile* file, quint64 batch);
    // Ends a transfer that cannot become the file and removes what it wrote; report says why,
    // given the file's name, unless the batch has ended meanwhile.
    void dropTransfer(QNetworkReply* reply, QFile* file, quint64 batch,
                      const std::function<void(const QString& name)>& report);
    void reportFailure(const QString& name, const QString& reason);
    void onTransferFinished(QNetworkReply* reply, QFile* file, quint64 batch);
    void onConnectionLost();
    void applyCompletionTest();
    void endBatch(bool success);

    const QString m_checkAddress;
    // A child, so that the transfers under way can be found from the downloader.
    QNetworkAccessManager m_nam;
    int m_requestedFileCount = 0;
    int m_readyFileCount = 0;
    int m_completedRequests = 0;
    std::vector<std::unique_ptr<DownloadFolder>> m_ownFolders;
    // Causes of failed files already reported in the current batch.
    QSet<QString> m_reportedReasons;
    bool m_firstRun = true;
    // Transfers carry the number of their batch, so that those of an ended batch neither
    // count toward nor end a later one.
    quint64 m_batch = 0;
    bool m_batchRunning = false;
    int m_stallTimeoutMs = 30000;
    QTimer m_stallTimer;
};
