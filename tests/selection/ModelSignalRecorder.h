#pragma once

#include "selection/FileChooserModel.h"

#include <QObject>
#include <QStringList>

// Writes down every signal a FileChooserModel emits, with its arguments, in emission order.
class ModelSignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit ModelSignalRecorder(FileChooserModel* model);

    QStringList events() const { return m_events; }
    // The recorded signal names, without arguments.
    QStringList names() const;
    int count(const QString& name) const { return names().count(name); }
    // Arguments of each recorded signal of that name.
    QStringList argumentsOf(const QString& name) const;
    void clear() { m_events.clear(); }

private:
    void record(const QString& name, const QString& arguments = QString());

    QStringList m_events;
};
