#include "Utils.h"

#include "ZorvaneVersion.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

Utils::Utils(QObject* parent)
    : QObject(parent)
    , m_clipboard(QGuiApplication::clipboard())
{}

void Utils::copy(const QString& text)
{
    m_clipboard->setText(text, QClipboard::Clipboard);
}

QString Utils::userManualPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" ZORVANE_MANUAL_FILE_NAME);
}

void Utils::openUserManual()
{
    const QString path = userManualPath();
    // A missing manual is reported, and the desktop is still asked to open it, so that a
    // failure of the desktop's own is reported as well.
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        emit error(QStringLiteral("Не найден файл руководства %1. Он ставится вместе с "
                                  "программой: установите её заново.")
                       .arg(shown));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        emit error(QStringLiteral("Не удалось открыть руководство %1: в системе не назначена "
                                  "программа для просмотра PDF. Установите её (например, пакет "
                                  "evince или okular) или откройте файл вручную.")
                       .arg(shown));
}
