#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// An HTTPS server on 127.0.0.1 run by a test: a certificate made with openssl for the run,
// which the test process trusts, and the program's schema host pointed at the server.
class LoopbackSchemaServer
{
public:
    // Makes sure the program's schema host names a free port on 127.0.0.1: when it does not,
    // the process starts itself again with the host set. Call first thing in main().
    static void pointSchemaHostAtLoopback(char** argv);
    // The port of the schema host the program was started with.
    static quint16 schemaHostPort();
    // A port on 127.0.0.1 that nothing listens on now; 0 when none could be found.
    static quint16 freePort();

    LoopbackSchemaServer();
    ~LoopbackSchemaServer();

    // Makes a certificate for 127.0.0.1 and adds it to Qt's default trusted authorities.
    bool prepareTrust();
    // A certificate nobody trusts, for the server to present instead.
    bool useUntrustedCertificate();
    // Serves the files of root on port; rules as the server script takes them.
    bool start(quint16 port, const QString& root, const QStringList& rules = {});
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Request paths seen since start(), in order of arrival.
    QStringList requests();
    QString lastError() const { return m_lastError; }

private:
    bool makeCertificate(const QString& name);

    QTemporaryDir m_dir;
    QString m_certName = QStringLiteral("trusted");
    QProcess m_process;
    QStringList m_requests;
    QString m_lastError;
};
