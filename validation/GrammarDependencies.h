#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVector>

// The files one schema load read, each with a digest of the very bytes the parser was given.
// A grammar built from them stays usable for as long as every file still has the same content:
// that is what makes a grammar kept in memory or on disk safe to reuse. A file that was asked
// for but could not be read is remembered too, so that its appearance makes the grammar stale.
class GrammarDependencies
{
public:
    // The digest of content the way it is recorded and compared.
    static QByteArray digestOf(const QByteArray& content);

    void addFile(const QString& path, const QByteArray& content);
    void addMissing(const QString& path);
    // Content that is part of the program, such as its copy of a W3C schema, by resource path.
    void addBuiltIn(const QString& resourcePath, const QByteArray& content);

    // True when every file still has the content it had when it was recorded.
    bool areCurrent() const;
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
    };

    QVector<Entry> m_entries;
};
