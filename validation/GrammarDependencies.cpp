/*
 * Records which files and catalog answers one schema load depended on, so a later run can tell
 * whether a grammar built from them is still valid. The add methods fill two lists: file entries
 * (path, SHA-256 digest, built-in flag, stat stamp) and catalog resolutions. areCurrent checks
 * every resolution first, then each entry. An entry whose stamp is unchanged is trusted without
 * reading; any other entry is reopened and hashed again. The stream operators write and read both
 * lists in the same field order, entries before resolutions.
 */
#include "GrammarDependencies.h"

#include "RegularFile.h"
#include "SchemaCatalog.h"
#include "SchemaSizeLimit.h"
#include "Sha256.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Longer than the coarsest time stamps of a file system in use (FAT's two seconds), so a file
// written after its stamp was taken always shows a later time than the stamp.
constexpr qint64 settleNs = qint64(3) * 1000 * 1000 * 1000;

// Joins seconds and nanoseconds into one count, e.g. 2 s and 500 ns give 2000000500.
qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000 * 1000 * 1000 + time.tv_nsec;
}

// Fails for anything but a regular file and leaves the stamp untouched; callers then fall back to
// an empty Stamp.
bool stampOf(const struct stat& status, GrammarDependencies::Stamp& stamp)
{
    if (!S_ISREG(status.st_mode))
        return false;
    stamp.size = status.st_size;
    stamp.modifiedNs = nanoseconds(status.st_mtim);
    stamp.changedNs = nanoseconds(status.st_ctim);
    stamp.inode = status.st_ino;
    stamp.device = status.st_dev;
    return true;
}

} // namespace

GrammarDependencies::Stamp GrammarDependencies::Stamp::of(int descriptor)
{
    struct stat status;
    Stamp stamp;
    if (::fstat(descriptor, &status) != 0 || !stampOf(status, stamp))
        return Stamp();
    // Converts milliseconds to nanoseconds so the clock can be compared with the stat times.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000 * 1000;
    // Uses the later of the two times. A file changed one second ago is newer than now minus three
    // seconds, so it gets no stamp (size -1) and areCurrent will read it.
    if (std::max(stamp.modifiedNs, stamp.changedNs) > now - settleNs)
        return Stamp();
    return stamp;
}

bool GrammarDependencies::Stamp::operator==(const Stamp& other) const
{
    // Inode and device tell a replaced file from the original even when its size and times match.
    return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs &&
           inode == other.inode && device == other.device;
}

QByteArray GrammarDependencies::digestOf(const QByteArray& content)
{
    return Sha256::of(content);
}

void GrammarDependencies::addFile(const QString& path, const QByteArray& content,
                                  const Stamp& stamp)
{
    m_entries.append({path, digestOf(content), false, stamp});
}

void GrammarDependencies::addMissing(const QString& path)
{
    // The empty digest marks the file as unreadable, and the default stamp (size -1) means it is
    // never trusted by stamp.
    m_entries.append({path, QByteArray(), false, Stamp()});
}

void GrammarDependencies::addBuiltIn(const QString& resourcePath, const QByteArray& content)
{
    m_entries.append({resourcePath, digestOf(content), true, Stamp()});
}

bool GrammarDependencies::keepsStamp(const Entry& entry)
{
    // Built-in resources, missing files and unstamped files always fall through to reading.
    if (entry.builtIn || entry.digest.isEmpty() || entry.stamp.size < 0)
        return false;
    struct stat status;
    Stamp now;
    // Stats the path rather than a descriptor, so a file renamed over the original shows a
    // different inode.
    return ::stat(QFile::encodeName(entry.path).constData(), &status) == 0 &&
           stampOf(status, now) && now == entry.stamp;
}

void GrammarDependencies::addResolution(const QString& address, const QString& mapped)
{
    // Only the first mapping of an address is kept; later duplicates are ignored.
    for (const Resolution& known : qAsConst(m_resolutions)) {
        if (known.address == address)
            return;
    }
    m_resolutions.append({address, mapped});
}

bool GrammarDependencies::areCurrent(const SchemaCatalog* catalog) const
{
    for (const Resolution& resolution : m_resolutions) {
        // Without a catalog every address resolves to an empty string, which matches mappings
        // recorded as empty.
        if ((catalog ? catalog->resolve(resolution.address) : QString()) != resolution.mapped)
            return false;
    }
    for (const Entry& entry : m_entries) {
        if (keepsStamp(entry))
            continue;
        QFile file(entry.path);
        // Read in one go, past Qt's small buffer.
        const bool opened = entry.builtIn
                                ? file.open(QIODevice::ReadOnly)
                                : RegularFile::open(file, entry.path, QIODevice::Unbuffered);
        // A file recorded as readable that cannot be opened now is stale. A file still missing
        // stays consistent; if it can now be opened, its empty digest fails the check below.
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
    // Also true when nothing was recorded.
    return true;
}

QDataStream& operator<<(QDataStream& out, const GrammarDependencies& dependencies)
{
    // Each list is prefixed by a quint32 count; operator>> must read the fields in exactly this
    // order.
    out << quint32(dependencies.m_entries.size());
    for (const GrammarDependencies::Entry& entry : dependencies.m_entries)
        out << entry.path << entry.digest << entry.builtIn << entry.stamp.size
            << entry.stamp.modifiedNs << entry.stamp.changedNs << entry.stamp.inode
            << entry.stamp.device;
    out << quint32(dependencies.m_resolutions.size());
    for (const GrammarDependencies::Resolution& resolution : dependencies.m_resolutions)
        out << resolution.address << resolution.mapped;
    return out;
}

QDataStream& operator>>(QDataStream& in, GrammarDependencies& dependencies)
{
    quint32 count = 0;
    in >> count;
    // Clears first, so the result replaces what the object held before.
    dependencies.m_entries.clear();
    // Stops once the stream leaves Ok, so a damaged count cannot keep the loop running; the caller
    // checks the stream status.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        GrammarDependencies::Entry entry;
        in >> entry.path >> entry.digest >> entry.builtIn >> entry.stamp.size >>
            entry.stamp.modifiedNs >> entry.stamp.changedNs >> entry.stamp.inode >>
            entry.stamp.device;
        dependencies.m_entries.append(entry);
    }
    in >> count;
    dependencies.m_resolutions.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        GrammarDependencies::Resolution resolution;
        in >> resolution.address >> resolution.mapped;
        dependencies.m_resolutions.append(resolution);
    }
    return in;
}
