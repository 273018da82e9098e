/*
 * Turns each FileChooserModel signal into one text entry, "name" or "name:arguments", appended in
 * order of emission, so that tests can compare whole sequences as string lists. names() and
 * argumentsOf() split those entries apart again. The recorder is a Qt child of the model and is
 * deleted with it.
 */
#include "ModelSignalRecorder.h"

namespace {

// Any value outside the three known sources shows as "?".
QString sourceName(FileChooserModel::DataSource source)
{
    switch (source) {
    case FileChooserModel::Local:
        return QStringLiteral("Local");
    case FileChooserModel::Network:
        return QStringLiteral("Network");
    case FileChooserModel::Bundled:
        return QStringLiteral("Bundled");
    }
    return QStringLiteral("?");
}

} // namespace

ModelSignalRecorder::ModelSignalRecorder(FileChooserModel* model)
    : QObject(model)
{
    using M = FileChooserModel;
    // The path and the source are joined by '|', as in "/tmp/docs|Local".
    connect(model, &M::curDirChanged, this, [this](const QString& pwd, M::DataSource source) {
        record(QStringLiteral("curDirChanged"), pwd + QLatin1Char('|') + sourceName(source));
    });
    connect(model, &M::error, this, [this](const QString& msg) { record("error", msg); });
    connect(model, &M::networkError, this,
            [this](const QString& msg) { record("networkError", msg); });
    connect(model, &M::filesSelectedChanged, this, [this](bool value) {
        record("filesSelectedChanged", value ? QStringLiteral("true") : QStringLiteral("false"));
    });
    connect(model, &M::selectedNewFiles, this, [this] { record("selectedNewFiles"); });
    connect(model, &M::fileCountChanged, this,
            [this](int count) { record("fileCountChanged", QString::number(count)); });
    connect(model, &M::displayPathChanged, this,
            [this](const QString& path) { record("displayPathChanged", path); });
    connect(model, &M::downloadStarted, this, [this] { record("downloadStarted"); });
    connect(model, &M::downloadComplete, this, [this](bool success) {
        record("downloadComplete", success ? QStringLiteral("true") : QStringLiteral("false"));
    });
    connect(model, &M::networkDownloadProgressChanged, this, [this](qreal value) {
        // Seventeen significant digits let a progress value be compared exactly; 0.5 gives "0.5".
        record("networkDownloadProgressChanged", QString::number(value, 'g', 17));
    });
    connect(model, &M::cancelDownloadInternal, this, [this] { record("cancelDownloadInternal"); });
    connect(model, &M::catalogChanged, this,
            [this](const QString& file) { record("catalogChanged", file); });
}

QStringList ModelSignalRecorder::names() const
{
    QStringList result;
    // Only the text before the first ':' is the name, so a colon inside an argument stays with the
    // arguments.
    for (const QString& event : m_events)
        result.append(event.section(QLatin1Char(':'), 0, 0));
    return result;
}

QStringList ModelSignalRecorder::argumentsOf(const QString& name) const
{
    QStringList result;
    const QString prefix = name + QLatin1Char(':');
    for (const QString& event : m_events) {
        // The prefix must open the entry, so "error:" never matches "networkError:…". A bare entry
        // such as "selectedNewFiles" adds an empty string, giving one item per emission.
        if (event.startsWith(prefix))
            result.append(event.mid(prefix.size()));
        else if (event == name)
            result.append(QString());
    }
    return result;
}

void ModelSignalRecorder::record(const QString& name, const QString& arguments)
{
    // A null argument records the bare name; an empty but non-null one still adds the colon.
    m_events.append(arguments.isNull() ? name : name + QLatin1Char(':') + arguments);
}
