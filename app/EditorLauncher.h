#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Opens a document in the user's editor at a finding's line. The editor is a command the user
// sets, with %f for the file and %l for the line ("kate --line %l %f", "code -g %f:%l"), or,
// when none is set, the desktop's default program for XML files, which is not told the line.
// The command is remembered between starts.
//
// The command is split into a program and its arguments at spaces, double quotes keeping a
// part with spaces whole (QProcess::splitCommand); only then are %f and %l put in: a file name
// with spaces, quotes or a ';' stays one argument and is never read as part of a command.
class EditorLauncher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY commandChanged)

public:
    explicit EditorLauncher(QObject* parent = nullptr);

    QString command() const { return m_command; }
    void setCommand(const QString& command);

    // Starts the editor on the file at the line (from 1; 0 for none) and leaves it running.
    // False, with a message on error(), when it could not be started.
    Q_INVOKABLE bool open(const QString& file, int line);

    // The program and its arguments for the file at the line; empty when the command names no
    // program.
    static QStringList arguments(const QString& command, const QString& file, int line);

    // Replaces the desktop, so that tests need none.
    using DesktopOpener = std::function<bool(const QString& file)>;
    void setDesktopOpener(DesktopOpener opener) { m_openWithDesktop = std::move(opener); }

signals:
    void commandChanged(const QString& command);
    void error(const QString& text);

private:
    QString m_command;
    DesktopOpener m_openWithDesktop;
};
