/*
 * Follows a list of documents on disk and tells, after a quiet spell, which of them changed in
 * time or size. watch() records each document's stamp and adds watches on it and its folder, a
 * slice at a time, with the rest driven by the m_slices timer. noteFile() and noteFolder() gather
 * touched paths into m_touched and restart the single-shot settle timer. settle() then compares
 * fresh stamps with stored ones and emits. clear() stops both timers and empties all shared state;
 * watch() calls it first, so a new list replaces the old one.
 */
#include "DocumentWatcher.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

DocumentWatcher::DocumentWatcher(QObject* parent)
    : QObject(parent)
{
    // Each note restarts this timer, so a run of events keeps pushing it back and settle() fires
    // settleMs after the last one.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &DocumentWatcher::settle);
    connect(&m_slices, &QTimer::timeout, this, &DocumentWatcher::watchSlice);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentWatcher::noteFile);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DocumentWatcher::noteFolder);
}

void DocumentWatcher::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Copied because clear() empties m_documents; the list is kept through both branches.
    const QStringList documents = m_documents;
    if (enabled)
        watch(documents);
    else
        clear();
    // Turning it off forgets the documents; they are followed again when it is turned on.
    m_documents = documents;
    emit enabledChanged(enabled);
}

void DocumentWatcher::watch(const QStringList& documents)
{
    clear();
    m_documents = documents;
    if (!m_enabled || documents.isEmpty())
        return;
    // The first slice is taken at once and the rest at each zero-interval timeout, between other
    // events. For 600 documents that is 256 now, then 256 and 88, and the timer stops at 600.
    m_nextToWatch = 0;
    watchSlice();
    if (m_nextToWatch < m_documents.size())
        m_slices.start(0);
}

void DocumentWatcher::watchSlice()
{
    const int end = std::min(int(m_documents.size()), m_nextToWatch + sliceSize);
    const QStringList slice = m_documents.mid(m_nextToWatch, end - m_nextToWatch);
    m_nextToWatch = end;
    if (m_nextToWatch >= m_documents.size())
        m_slices.stop();
    QStringList folders;
    for (const QString& document : slice) {
        m_stamps.insert(document, stampOf(document));
        const QString folder = QFileInfo(document).absolutePath();
        QStringList& inFolder = m_byFolder[folder];
        // m_byFolder outlives slices, so a folder gets one watch however many of its documents
        // arrive, in any slice.
        if (inFolder.isEmpty())
            folders.append(folder);
        inFolder.append(document);
    }
    // Either may be refused in part (the system's limit of watches): what is refused goes
    // unwatched, the rest still works.
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
    m_watcher.addPaths(slice);
}

void DocumentWatcher::clear()
{
    m_settle.stop();
    m_slices.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_documents.clear();
    m_stamps.clear();
    m_byFolder.clear();
    m_touched.clear();
}

DocumentWatcher::Stamp DocumentWatcher::stampOf(const QString& path)
{
    const QFileInfo info(path);
    // A missing file gets size -1, which no existing file's stamp has, so its disappearance and
    // its return both differ from the stored stamp.
    if (!info.exists())
        return {};
    return {info.lastModified(), info.size()};
}

void DocumentWatcher::noteFile(const QString& path)
{
    m_touched.insert(path);
    m_settle.start();
}

void DocumentWatcher::noteFolder(const QString& folder)
{
    // A rename over a document shows only on its folder, so every followed document there is
    // marked and settle() sorts out which really changed.
    for (const QString& document : m_byFolder.value(folder))
        m_touched.insert(document);
    m_settle.start();
}

void DocumentWatcher::settle()
{
    QStringList changedDocuments;
    // Read once, and only when a document did change: thousands may be followed.
    std::optional<QSet<QString>> watched;
    for (const QString& document : qAsConst(m_documents)) {
        if (!m_touched.contains(document))
            continue;
        const Stamp now = stampOf(document);
        // Skips documents touched without change, such as those marked by a folder event caused by
        // another file.
        if (now == m_stamps.value(document))
            continue;
        m_stamps.insert(document, now);
        // A file renamed over the old one is a new file: the old one's watch went with it.
        if (now.size >= 0) {
            if (!watched) {
                const QStringList files = m_watcher.files();
                watched.emplace(files.cbegin(), files.cend());
            }
            if (!watched->contains(document))
                m_watcher.addPath(document);
        }
        // A vanished document keeps its new stamp but is not told; once it reappears, its stamp
        // differs again and it is reported.
        if (now.size >= 0)
            changedDocuments.append(document);
    }
    // Touched paths that are not followed documents are dropped here too.
    m_touched.clear();
    if (!changedDocuments.isEmpty())
        emit changed(changedDocuments);
}
