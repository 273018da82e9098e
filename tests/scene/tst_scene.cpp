#include "selection/FileChooserModel.h"
#include "viewer/FileTextModel.h"
#include "viewer/LineNumbers.h"

#include <QQmlEngine>
#include <QtQuickTest>

// The scene's components import the program's registered types, as they do in the program.
class SceneSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine*)
    {
        qmlRegisterType<FileTextModel>("Zorvane.Models", 1, 0, "FileTextModel");
        qmlRegisterType<FileChooserModel>("Zorvane.Models", 1, 0, "FileChooserModel");
        qmlRegisterType<LineNumbers>("Zorvane.TextComponents", 1, 0, "LineNumbers");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(scene, SceneSetup)

#include "tst_scene.moc"
