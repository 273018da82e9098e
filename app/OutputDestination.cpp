/*
 * Sends a run's report bytes to one place chosen in the constructor: the named file opened in
 * place, a temporary file, or the out stream. sink() hands the consumer a closure that writes
 * through write(). finish() then copies the temporary file over the target with FileReplacement,
 * reports the first failure, or replays held output to out. The closure holds this, so the
 * destination must outlive the sink's use.
 */
#include "OutputDestination.h"

#include "results/FileReplacement.h"

#include <utility>

namespace {

QString oneLine(QString text)
{
    // Keeps a path or error text from breaking the message's single line on err.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

OutputDestination::OutputDestination(QString path, bool inPlace, bool heldUntilEnd,
                                     QTextStream& out)
    : m_path(std::move(path))
    , m_inPlace(inPlace)
    , m_out(out)
{
    if (m_inPlace) {
        m_device = std::make_unique<QFile>(m_path);
        m_failed = !m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else if (!m_path.isEmpty() || heldUntilEnd) {
        auto scratch = std::make_unique<QTemporaryFile>();
        m_failed = !scratch->open();
        m_device = std::move(scratch);
    }
}

ReportConsumer::Sink OutputDestination::sink()
{
    return [this](const QByteArray& piece) {
        write(piece);
    };
}

void OutputDestination::write(const QByteArray& piece)
{
    if (m_failed)
        return;
    if (m_device)
        m_failed = m_device->write(piece) != piece.size();
    else
        m_out << QString::fromUtf8(piece);
}

bool OutputDestination::finish(QTextStream& err)
{
    if (!m_path.isEmpty() && !m_inPlace && !m_failed) {
        // Flushed first, so the copy takes the scratch file whole.
        m_failed = !m_device->flush();
        FileReplacement replacement;
        if (!m_failed && replacement.copy(m_device->fileName(), m_path))
            return true;
        err << "zorvane: "
            << QStringLiteral("Не удалось записать вывод в файл %1: %2.")
                   .arg(oneLine(m_path),
                        oneLine(m_failed ? m_device->errorString() : replacement.errorString()))
            << Qt::endl;
        return false;
    }
    // Covers a failed in-place device and a failed scratch file for held output.
    if (m_failed) {
        err << "zorvane: "
            << QStringLiteral("Не удалось записать вывод в %1: %2.")
                   .arg(oneLine(m_path.isEmpty() ? QStringLiteral("промежуточный файл") : m_path),
                        oneLine(m_device->errorString()))
            << Qt::endl;
        return false;
    }
    // A device with no path is the held scratch file.
    if (m_device && m_path.isEmpty()) {
        // Held while the progress line was on the terminal.
        m_device->seek(0);
        // Decoded by a stream, so that a character split between two reads stays whole.
        QTextStream held(m_device.get());
        held.setCodec("UTF-8");
        while (!held.atEnd())
            m_out << held.read(1 << 16);
    }
    return true;
}
