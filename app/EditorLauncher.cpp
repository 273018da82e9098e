/*
 * Starts an editor on a file and line, using either the user's command, kept in QSettings under
 * commandKey, or the desktop opener when no command is set. setCommand() trims and stores the
 * command. arguments() splits it and fills the placeholders. open() chooses the path, starts the
 * editor detached and reports failures through error().
 */
#include "EditorLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QUrl>

namespace {

const QString commandKey = QStringLiteral("editor/command");

} // namespace

EditorLauncher::EditorLauncher(QObject* parent)
    : QObject(parent)
    , m_command(QSettings().value(commandKey).toString())
    , m_openWithDesktop(
          [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); })
{}

void EditorLauncher::setCommand(const QString& command)
{
    const QString trimmed = command.trimmed();
    // An unchanged command, spaces aside, writes no setting and emits nothing.
    if (trimmed == m_command)
        return;
    m_command = trimmed;
    QSettings settings;
    // The key is removed rather than left empty, so its absence at the next start means the
    // desktop opener.
    if (m_command.isEmpty())
        settings.remove(commandKey);
    else
        settings.setValue(commandKey, m_command);
    emit commandChanged(m_command);
}

QStringList EditorLauncher::arguments(const QString& command, const QString& file, int line)
{
    QStringList parts = QProcess::splitCommand(command);
    const QString lineText = QString::number(qMax(line, 1));
    for (QString& part : parts) {
        // One pass over the part, so that a file name holding "%l" keeps it.
        QString filled;
        for (int i = 0; i < part.size(); ++i) {
            if (part.at(i) == QLatin1Char('%') && i + 1 < part.size()) {
                const QChar what = part.at(i + 1);
                if (what == QLatin1Char('f')) {
                    filled += file;
                    // Skips the placeholder letter, so text put in is never scanned again.
                    ++i;
                    continue;
                }
                if (what == QLatin1Char('l')) {
                    filled += lineText;
                    ++i;
                    continue;
                }
            }
            filled += part.at(i);
        }
        part = filled;
    }
    return parts;
}

bool EditorLauncher::open(const QString& file, int line)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (m_command.isEmpty()) {
        if (m_openWithDesktop(file))
            return true;
        emit error(QStringLiteral("Не удалось открыть %1: в системе не назначен редактор файлов "
                                  "XML, а свой редактор не указан. Укажите команду редактора "
                                  "(%f — файл, %l — строка), например: kate --line %l %f")
                       .arg(shown));
        return false;
    }
    QStringList parts = arguments(m_command, file, line);
    // A command that splits into nothing leaves no program to start.
    if (parts.isEmpty()) {
        emit error(QStringLiteral("В команде редактора «%1» не указана программа.").arg(m_command));
        return false;
    }
    const QString program = parts.takeFirst();
    // The editor is started detached and not waited for; false only means it could not be started.
    if (!QProcess::startDetached(program, parts)) {
        emit error(QStringLiteral("Не удалось запустить редактор «%1» для %2: программа не "
                                  "найдена или не запускается. Проверьте команду редактора.")
                       .arg(program, shown));
        return false;
    }
    return true;
}
