#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

// Tells which of the documents of the shown results have changed on disk. Editors save either
// in place or by writing a new file and renaming it over the old one; the first shows on the
// file, the second only on its folder, so both are watched. A change counts once the file has
// been quiet for a moment, so that a save in several writes is one change, and only when the
// file's time or size differ from what was last seen.
class DocumentWatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // How long a file must stay quiet before its change is told.
    static constexpr int settleMs = 300;
    // Following a document costs a look at the file and a watch: thousands of documents are
    // taken this many at a time between the window's other work, so that it never stops long.
    static constexpr int sliceSize = 256;

    explicit DocumentWatcher(QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Follows these documents from now on, instead of those followed so far.
    void watch(const QStringList& documents);
    void clear();

signals:
    // Documents followed whose contents changed, each once, in the order they were given.
    void changed(QStringList documents);
    void enabledChanged(bool enabled);

private:
    struct Stamp
    {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp& other) const
        {
            return modified == other.modified && size == other.size;
        }
    };
    static Stamp stampOf(const QString& path);

    void watchSlice();
    void noteFile(const QString& path);
    void noteFolder(const QString& folder);
    void settle();

    bool m_enabled = true;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_slices;
    // Where the next slice of m_documents starts.
    int m_nextToWatch = 0;
    QStringList m_documents;
    QHash<QString, Stamp> m_stamps;
    QHash<QString, QStringList> m_byFolder;
    QSet<QString> m_touched;
};
