#include "LoopbackSchemaServer.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const char hostVariable[] = "ZORVANE_SCHEMA_HOST";
const char loopbackPrefix[] = "127.0.0.1:";

} // namespace

quint16 LoopbackSchemaServer::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The port is left zero, so bind lets the kernel pick an unused one, which getsockname then
    // reports.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void LoopbackSchemaServer::pointSchemaHostAtLoopback(char** argv)
{
    // A nonzero port means this process already started with the variable set, so the copy started
    // by execv returns here instead of starting itself yet again.
    if (schemaHostPort() != 0)
        return;
    // The program reads its schema host once, before main(), so the variable has to be in
    // place when the process starts.
    const std::string host = loopbackPrefix + std::to_string(freePort());
    ::setenv(hostVariable, host.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    ::perror("execv");
    // Reached only when execv fails.
    std::exit(1);
}

quint16 LoopbackSchemaServer::schemaHostPort()
{
    const QString host = qEnvironmentVariable(hostVariable);
    if (!host.startsWith(QLatin1String(loopbackPrefix)))
        return 0;
    return host.mid(int(sizeof(loopbackPrefix)) - 1).toUShort();
}

LoopbackSchemaServer::LoopbackSchemaServer()
{
    // Standard output carries only the lines start() and requests() parse; the script's standard
    // error is thrown away.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

LoopbackSchemaServer::~LoopbackSchemaServer()
{
    stop();
}

bool LoopbackSchemaServer::makeCertificate(const QString& name)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   m_dir.filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                   m_dir.filePath(name + QStringLiteral(".pem"))});
    // This also covers openssl never starting, because waitForFinished then returns false.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_lastError = QStringLiteral("openssl failed: ") +
                      QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

bool LoopbackSchemaServer::prepareTrust()
{
    if (!m_dir.isValid() || !makeCertificate(QStringLiteral("trusted")))
        return false;
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("trusted.pem")));
    if (certificates.isEmpty()) {
        m_lastError = QStringLiteral("the certificate cannot be read");
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    // Only configurations taken from the default after this call trust the certificate.
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

bool LoopbackSchemaServer::useUntrustedCertificate()
{
    if (!makeCertificate(QStringLiteral("untrusted")))
        return false;
    // The name takes effect at the next start(); a server that is already running keeps its
    // certificate.
    m_certName = QStringLiteral("untrusted");
    return true;
}

bool LoopbackSchemaServer::start(quint16 port, const QString& root, const QStringList& rules)
{
    // A server left from an earlier start() is killed first, so its output does not mix with the
    // new run's.
    stop();
    QStringList arguments{QStringLiteral(ZV_SCHEMA_SERVER_SCRIPT),
                          QStringLiteral("--port"),
                          QString::number(port),
                          QStringLiteral("--cert"),
                          m_dir.filePath(m_certName + QStringLiteral(".pem")),
                          QStringLiteral("--key"),
                          m_dir.filePath(m_certName + QStringLiteral(".key")),
                          QStringLiteral("--root"),
                          root};
    for (const QString& rule : rules)
        arguments << QStringLiteral("--rule") << rule;
    // Cleared here so that requests() reports only this run.
    m_requests.clear();
    // Debian's interpreter, whatever else comes first on PATH.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_lastError = m_process.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls in 100 ms steps for the first complete line, giving up after 20 s or as soon as the
    // script exits.
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || waited.elapsed() > 20000) {
            m_lastError = QStringLiteral("the server did not start");
            return false;
        }
        m_process.waitForReadyRead(100);
    }
    // Any first line other than "ready" counts as failure, and lastError is left unchanged.
    return m_process.readLine().trimmed() == "ready";
}

void LoopbackSchemaServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Killed outright, then waited for up to 10 s.
    m_process.kill();
    m_process.waitForFinished(10000);
}

QStringList LoopbackSchemaServer::requests()
{
    // Takes only the complete lines QProcess already holds and does not wait for more; "request
    // /a.xsd" yields "/a.xsd", since the prefix is eight characters, and other lines are dropped.
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line.startsWith(QLatin1String("request ")))
            m_requests.append(line.mid(8));
    }
    return m_requests;
}
