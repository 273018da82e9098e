#include "ProgressLine.h"

#include "ProgressText.h"

#include <QLocale>
#include <QTextStream>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Back to the line's start and clear it to its end: the line is rewritten, never added to.
constexpr char clearLine[] = "\r\x1b[K";
constexpr int redrawInterval = 100;

} // namespace

bool ProgressLine::suits(int fd)
{
    const char* term = std::getenv("TERM");
    return ::isatty(fd) == 1 && !(term && std::strcmp(term, "dumb") == 0);
}

ProgressLine::ProgressLine(QTextStream& terminal, int total, QObject* parent, int fd)
    : QObject(parent)
    , m_terminal(terminal)
    , m_fd(fd)
    , m_total(total)
{
    m_elapsed.start();
    m_redraw.setInterval(redrawInterval);
    connect(&m_redraw, &QTimer::timeout, this, &ProgressLine::draw);
    m_redraw.start();
}

ProgressLine::~ProgressLine()
{
    erase();
}

void ProgressLine::draw()
{
    const double seconds = m_elapsed.elapsed() / 1000.0;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString pace =
        seconds > 0 ? ProgressText::count(qRound(m_done / seconds)) : QStringLiteral("—");
    QString text = QStringLiteral("Проверено документов: %1 из %2 · %3 с · %4 в секунду")
                       .arg(ProgressText::count(m_done), ProgressText::count(m_total),
                            russian.toString(seconds, 'f', 1), pace);
    // Asked at every redraw, for the window may be resized during a run. The last column is
    // left free: a terminal that wraps there would move the cursor to the next line.
    winsize size{};
    if (::ioctl(m_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        const int room = size.ws_col - 1;
        if (text.size() > room)
            text = text.left(room - 1) + QChar(0x2026);
    }
    m_terminal << clearLine << text;
    m_terminal.flush();
    m_drawn = true;
}

void ProgressLine::erase()
{
    m_redraw.stop();
    if (!m_drawn)
        return;
    m_terminal << clearLine;
    m_terminal.flush();
    m_drawn = false;
}
