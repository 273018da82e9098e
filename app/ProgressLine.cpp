#include "ProgressLine.h"

#include <QLocale>
#include <QTextStream>

namespace {

// Back to the line's start and clear it to its end: the line is rewritten, never added to.
constexpr char clearLine[] = "\r\x1b[K";
constexpr int redrawInterval = 100;

} // namespace

ProgressLine::ProgressLine(QTextStream& terminal, int total, QObject* parent)
    : QObject(parent)
    , m_terminal(terminal)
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
        seconds > 0 ? russian.toString(qRound(m_done / seconds)) : QStringLiteral("—");
    m_terminal << clearLine
               << QStringLiteral("Проверено документов: %1 из %2 · %3 с · %4 в секунду")
                      .arg(russian.toString(m_done), russian.toString(m_total),
                           russian.toString(seconds, 'f', 1), pace);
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
