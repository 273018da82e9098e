#include "SignalExit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Open for the life of the process, so that a late signal never writes to a descriptor that
// has meanwhile been given to some file.
int signalPipe[2] = {-1, -1};

extern "C" void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to stop; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool installHandlers()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous = {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signalNumber, &action, nullptr);
    }
    return true;
}

} // namespace

SignalExit::SignalExit(int exitStatus, QObject* parent)
    : QObject(parent)
    , m_exitStatus(exitStatus)
{
    // Without the pipe the signals keep their default action: the program still ends.
    static const bool installed = installHandlers();
    if (!installed)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalExit::onPipeReadable);
}

void SignalExit::onPipeReadable()
{
    unsigned char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof(bytes)) > 0) {
    }
    QCoreApplication::exit(m_exitStatus);
}
