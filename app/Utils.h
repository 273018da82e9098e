#pragma once

#include <QObject>

class QClipboard;

// Desktop services for the scene: the clipboard and the user manual beside the executable.
class Utils : public QObject
{
    Q_OBJECT

public:
    explicit Utils(QObject* parent = nullptr);

    Q_INVOKABLE void copy(const QString& text);
    Q_INVOKABLE void openUserManual();

    static QString userManualPath();

signals:
    void error(const QString& msg);

private:
    QClipboard* m_clipboard = nullptr;
};
