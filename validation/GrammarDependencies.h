#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVector>

class SchemaCatalog;

// The files one schema load read, each with a digest of the very bytes the parser was given.
// A grammar built from them stays usable for as long as every file still has the same content:
// that is what makes a grammar kept in memory or on disk safe to reuse. A file that was asked
// for but could not be read is remembered too, so that its appearance makes the grammar stale.
// So is every address the load asked the catalog about, with the file the catalog mapped it to
// or none: a grammar loaded under one catalog, or none, serves under another only while that
// maps each of those addresses alike.
//
// A file is also known by what the system says of it: size, identity and times of change. While
// those stay as they were, the file has not been written since, and is not read again: a real
// schema set is several megabytes, and reading it for every run took as long as checking a
// tenth of its documents.
class GrammarDependencies
{
public:
    // What stat says of a file, taken before it is read.
    struct Stamp
    {
        qint64 size = -1; // no stamp: the file is read to compare it
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 inode = 0;
        quint64 device = 0;

        // The stamp of an open file; none when it changed too recently to tell a later change
        // by its times, which have the file system's coarse resolution.
        static Stamp of(int descriptor);
        bool operator==(const Stamp& other) const;
    };

    // The digest of content the way it is recorded and compared.
    static QByteArray digestOf(const QByteArray& content);

    void addFile(const QString& path, const QByteArray& content, const Stamp& stamp);
    void addMissing(const QString& path);
    // Content that is part of the program, such as its copy of a W3C schema, by resource path.
    void addBuiltIn(const QString& resourcePath, const QByteArray& content);
    // An address of an include or import, and the file the catalog mapped it to (empty for none
    // or no catalog).
    void addResolution(const QString& address, const QString& mapped);

    // True when every file still has the content it had when it was recorded, and the catalog
    // (null for none) maps every address as it did.
    bool areCurrent(const SchemaCatalog* catalog) const;
    bool isEmpty() const { return m_entries.isEmpty(); }

    friend QDataStream& operator<<(QDataStream& out, const GrammarDependencies& dependencies);
    friend QDataStream& operator>>(QDataStream& in, GrammarDependencies& dependencies);

private:
    struct Entry
    {
        QString path;
        // Empty for a file that could not be read.
        QByteArray digest;
        bool builtIn = false;
        Stamp stamp;
    };

    static bool keepsStamp(const Entry& entry);

    struct Resolution
    {
        QString address;
        QString mapped;
    };

    QVector<Entry> m_entries;
    QVector<Resolution> m_resolutions;
};
