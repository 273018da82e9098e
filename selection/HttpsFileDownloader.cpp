#include "HttpsFileDownloader.h"

#include "DownloadFolder.h"
#include "validation/SchemaSizeLimit.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString connectionLostMessage =
    QStringLiteral("Не удалось установить соединение.\nПожалуйста, проверьте ваше\n"
                   "подключение к интернету!");

QString writeErrorMessage(const QString& name)
{
    return QStringLiteral("Ошибка записи файла %1").arg(name);
}

// Said after the file's name, like any other cause of a failed file.
QString oversizeReason()
{
    return QStringLiteral("файл больше %1, загрузка прервана").arg(SchemaSizeLimit::limitText());
}

bool isConnectionLoss(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // A moved file is still the file, but never over a weaker channel than the one asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

HttpsFileDownloader::HttpsFileDownloader(QString checkAddress, QObject* parent)
    : QObject(parent)
    , m_checkAddress(std::move(checkAddress))
    , m_nam(this)
{
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(m_stallTimeoutMs);
    connect(&m_stallTimer, &QTimer::timeout, this, &HttpsFileDownloader::onConnectionLost);
}

HttpsFileDownloader::~HttpsFileDownloader()
{
    // Replies still running are destroyed with the access manager after this body; they must
    // not reach a half-destroyed downloader.
    const auto replies = m_nam.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies)
        reply->disconnect(this);
}

void HttpsFileDownloader::setStallTimeout(int msec)
{
    m_stallTimeoutMs = msec;
    m_stallTimer.setInterval(msec);
}

bool HttpsFileDownloader::downloadFiles(QString baseUrl, const QStringList& fileNames,
                                        QString destination)
{
    if (!m_firstRun && !checkNetworkConnected()) {
        emit error(connectionLostMessage);
        return false;
    }
    m_firstRun = false;
    m_requestedFileCount = fileNames.size();
    m_readyFileCount = 0;
    m_completedRequests = 0;
    m_reportedReasons.clear();
    if (!baseUrl.endsWith(QLatin1Char('/')))
        baseUrl.append(QLatin1Char('/'));
    if (destination.isEmpty()) {
        auto folder = std::make_unique<DownloadFolder>();
        if (!folder->isValid()) {
            emit error(QStringLiteral("Ошибка загрузки: невозможно создать временную папку"));
            m_nam.clearAccessCache();
            emit requestComplete(false);
            return false;
        }
        destination = folder->path();
        m_ownFolders.push_back(std::move(folder));
    }

    const quint64 batch = ++m_batch;
    m_batchRunning = true;
    const QDir folder(destination);
    for (const QString& name : fileNames) {
        auto* file = new QFile(folder.filePath(name));
        // Unbuffered, so that a failed write shows at once and not at some later flush.
        if (file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            downloadFile(QUrl(baseUrl + name, QUrl::TolerantMode), file);
        } else {
            emit error(writeErrorMessage(name));
            delete file;
            // Counted as ended at once, so that the started transfers can still end the batch.
            ++m_completedRequests;
        }
    }
    if (m_completedRequests < m_requestedFileCount) {
        m_stallTimer.start();
    } else {
        // Nothing was started: the batch ends after the caller has seen it begin.
        QTimer::singleShot(0, this, [this, batch] {
            if (isCurrent(batch))
                applyCompletionTest();
        });
    }
    return true;
}

void HttpsFileDownloader::cancelDownload()
{
    const bool running = m_batchRunning;
    // Ended first, so that the aborted transfers report nothing of their own.
    m_batchRunning = false;
    emit cancelDownloadInternal();
    if (running)
        endBatch(false);
}

bool HttpsFileDownloader::checkNetworkConnected()
{
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(makeRequest(QUrl(m_checkAddress, QUrl::TolerantMode)));
    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(m_stallTimeoutMs);
    connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::downloadProgress, &limit, qOverload<>(&QTimer::start));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start();
    loop.exec();
    const bool connected = reply->error() == QNetworkReply::NoError;
    delete reply;
    return connected;
}

void HttpsFileDownloader::downloadFile(const QUrl& url, QFile* file)
{
    QNetworkReply* reply = m_nam.get(makeRequest(url));
    const quint64 batch = m_batch;
    connect(reply, &QObject::destroyed, file, &QObject::deleteLater);
    connect(this, &HttpsFileDownloader::cancelDownloadInternal, reply, [reply] {
        // A transfer that has already failed ends by itself; aborting it again upsets Qt.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, batch] {
        if (isCurrent(batch))
            m_stallTimer.start();
    });
    // A file that says it is larger than any schema is not waited for.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, file, batch] {
        if (httpStatus(reply) == 200 &&
            SchemaSizeLimit::exceeds(
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
            dropOversized(reply, file, batch);
    });
    // A server that keeps sending never lets the stall timer fire; what it has sent is
    // counted here, error pages included.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, file, batch, received = qint64(0)]() mutable {
                onDataArrived(reply, file, batch, received);
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, file, batch] { onTransferFinished(reply, file, batch); });
}

void HttpsFileDownloader::onDataArrived(QNetworkReply* reply, QFile* file, quint64 batch,
                                        qint64& received)
{
    const QByteArray data = reply->readAll();
    received += data.size();
    if (SchemaSizeLimit::exceeds(received)) {
        dropOversized(reply, file, batch);
        return;
    }
    // Only the file itself is saved, never the body of an error page or a redirect.
    if (httpStatus(reply) != 200)
        return;
    if (file->isOpen() && file->write(data) == data.size())
        return;
    dropTransfer(reply, file, batch,
                 [this](const QString& name) { emit error(writeErrorMessage(name)); });
}

void HttpsFileDownloader::dropOversized(QNetworkReply* reply, QFile* file, quint64 batch)
{
    dropTransfer(reply, file, batch,
                 [this](const QString& name) { reportFailure(name, oversizeReason()); });
}

void HttpsFileDownloader::dropTransfer(QNetworkReply* reply, QFile* file, quint64 batch,
                                       const std::function<void(const QString&)>& report)
{
    reply->disconnect(this);
    reply->abort();
    file->close();
    file->remove();
    reply->deleteLater();
    if (!isCurrent(batch))
        return;
    report(QFileInfo(file->fileName()).fileName());
    ++m_completedRequests;
    m_stallTimer.start();
    applyCompletionTest();
}

void HttpsFileDownloader::reportFailure(const QString& name, const QString& reason)
{
    // A cause that hits every file alike (a certificate nobody trusts, say) is told once.
    if (m_reportedReasons.contains(reason))
        return;
    m_reportedReasons.insert(reason);
    emit error(QStringLiteral("Ошибка загрузки файла %1: %2").arg(name, reason));
}

void HttpsFileDownloader::onTransferFinished(QNetworkReply* reply, QFile* file, quint64 batch)
{
    file->close();
    reply->deleteLater();
    const QString name = QFileInfo(file->fileName()).fileName();
    const QNetworkReply::NetworkError code = reply->error();
    const int status = httpStatus(reply);
    const bool arrived = code == QNetworkReply::NoError && status == 200;
    if (!arrived)
        file->remove();
    if (!isCurrent(batch))
        return;
    m_stallTimer.start();

    if (arrived) {
        ++m_readyFileCount;
        ++m_completedRequests;
        emit fileDownloaded(QFileInfo(*file).absoluteFilePath());
    } else if (isConnectionLoss(code)) {
        onConnectionLost();
        return;
    } else if (code == QNetworkReply::OperationCanceledError) {
        m_completedRequests = m_requestedFileCount;
    } else {
        ++m_completedRequests;
        // A status other than 200 without a transport error (a redirect that was not
        // followed, an empty answer) is no more the file than an error page is.
        const QString reason =
            code != QNetworkReply::NoError
                ? reply->errorString()
                : QStringLiteral("ответ сервера HTTP %1 %2")
                      .arg(status)
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                      .trimmed();
        reportFailure(name, reason);
    }
    applyCompletionTest();
}

void HttpsFileDownloader::onConnectionLost()
{
    emit error(connectionLostMessage);
    m_batchRunning = false;
    emit cancelDownloadInternal();
    endBatch(false);
}

void HttpsFileDownloader::applyCompletionTest()
{
    if (m_completedRequests >= m_requestedFileCount)
        endBatch(m_readyFileCount == m_completedRequests);
}

void HttpsFileDownloader::endBatch(bool success)
{
    m_batchRunning = false;
    m_stallTimer.stop();
    m_nam.clearAccessCache();
    emit requestComplete(success);
}
