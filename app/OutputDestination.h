#pragma once

#include "results/ReportConsumer.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <QTextStream>

#include <memory>

// Where a run's output goes while the run writes it, document by document, so that no run
// holds its whole output: standard output, a device or pipe written in place, or a scratch file
// that takes the target's place whole at the end (or leaves the target as it was). Output bound
// for a terminal that also shows the progress line waits in a scratch file until the line is
// gone.
class OutputDestination
{
public:
    // path: the file named for the output; empty for standard output (out).
    OutputDestination(QString path, bool inPlace, bool heldUntilEnd, QTextStream& out);

    ReportConsumer::Sink sink();
    // Puts the output where it belongs. False, with the cause said on err, when it did not
    // get there whole.
    bool finish(QTextStream& err);

private:
    void write(const QByteArray& piece);

    const QString m_path;
    const bool m_inPlace;
    QTextStream& m_out;
    // The device written in place, or the scratch file; none when output goes straight out.
    std::unique_ptr<QFile> m_device;
    // Set at the first write that failed, so that nothing after it is written in the wrong
    // place; the cause is the device's.
    bool m_failed = false;
};
