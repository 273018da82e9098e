#include "GrammarDependencies.h"

#include "RegularFile.h"
#include "SchemaSizeLimit.h"
#include "Sha256.h"

#include <QFile>

QByteArray GrammarDependencies::digestOf(const QByteArray& content)
{
    return Sha256::of(content);
}

void GrammarDependencies::addFile(const QString& path, const QByteArray& content)
{
    m_entries.append({path, digestOf(content), false});
}

void GrammarDependencies::addMissing(const QString& path)
{
    m_entries.append({path, QByteArray(), false});
}

void GrammarDependencies::addBuiltIn(const QString& resourcePath, const QByteArray& content)
{
    m_entries.append({resourcePath, digestOf(content), true});
}

bool GrammarDependencies::areCurrent() const
{
    for (const Entry& entry : m_entries) {
        QFile file(entry.path);
        // Read in one go, past Qt's small buffer.
        const bool opened = entry.builtIn
                                ? file.open(QIODevice::ReadOnly)
                                : RegularFile::open(file, entry.path, QIODevice::Unbuffered);
        if (!opened) {
            if (!entry.digest.isEmpty())
                return false;
            continue;
        }
        // A file grown past any schema's size is not read to find that out.
        if (entry.digest.isEmpty() || SchemaSizeLimit::exceeds(file.size()) ||
            digestOf(file.readAll()) != entry.digest)
            return false;
    }
    return true;
}

QDataStream& operator<<(QDataStream& out, const GrammarDependencies& dependencies)
{
    out << quint32(dependencies.m_entries.size());
    for (const GrammarDependencies::Entry& entry : dependencies.m_entries)
        out << entry.path << entry.digest << entry.builtIn;
    return out;
}

QDataStream& operator>>(QDataStream& in, GrammarDependencies& dependencies)
{
    quint32 count = 0;
    in >> count;
    dependencies.m_entries.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        GrammarDependencies::Entry entry;
        in >> entry.path >> entry.digest >> entry.builtIn;
        dependencies.m_entries.append(entry);
    }
    return in;
}
