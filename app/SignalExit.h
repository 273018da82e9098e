#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program when the system asks it to (SIGTERM, SIGINT, SIGHUP) the way it ends by
// itself: the event loop returns with the status given, and everything the program cleans up
// on the way out (a run cancelled, its temporary folders) is cleaned up. The handler only
// writes the signal's number to a pipe that the event loop watches. The handlers stay for the
// rest of the process: a request that comes while the program is already ending (the system
// often sends SIGHUP right after SIGTERM) does not cut its clean-up short. A signal the program
// was started with ignored (nohup) stays ignored.
class SignalExit : public QObject
{
    Q_OBJECT

public:
    explicit SignalExit(int exitStatus, QObject* parent = nullptr);

private:
    void onPipeReadable();

    const int m_exitStatus;
    QSocketNotifier* m_notifier = nullptr;
};
