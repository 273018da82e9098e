#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTextStream;

// One line on a terminal that tells how far a run has got: documents done of all, the time
// spent and the pace. It is redrawn in place at most ten times a second, so that a fast run
// does not spend its time on the terminal, and erased when the run ends. It never outgrows
// the terminal's width: a line that wrapped could not be redrawn in place.
class ProgressLine : public QObject
{
    Q_OBJECT

public:
    // terminal writes to the file descriptor fd.
    ProgressLine(QTextStream& terminal, int total, QObject* parent = nullptr, int fd = 2);

    // Whether fd is a terminal that can redraw a line in place: not a pipe or a file, and not
    // a terminal that says it is "dumb" (no cursor control).
    static bool suits(int fd);
    ~ProgressLine() override;

    // One more document is done.
    void advance() { ++m_done; }
    // Takes the line off the terminal; nothing is drawn after that.
    void erase();

private:
    void draw();

    QTextStream& m_terminal;
    const int m_fd;
    const int m_total;
    int m_done = 0;
    bool m_drawn = false;
    QElapsedTimer m_elapsed;
    QTimer m_redraw;
};
