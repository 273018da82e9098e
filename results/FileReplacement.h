#pragma once

#include <QString>

#include <functional>

// Puts a finished file in place of a target. The bytes go to a new file beside the target;
// every write, the flush to disk and the close are checked, and only then does the new file
// take the target's name. When anything fails, whatever was at the target stays as it was. A
// target that is not a regular file (a folder, a device, a pipe) is never replaced; a symbolic
// link to a regular file stays a link, and the file it leads to is replaced.
class FileReplacement
{
public:
    // Copies the file at source to target. False, with the cause in errorString(), when the
    // target was refused or anything failed.
    bool copy(const QString& source, const QString& target);
    // Puts the given bytes at target, the same way.
    bool write(const QByteArray& bytes, const QString& target);
    // Why a file could not be put at target, found without writing anything; empty when
    // nothing speaks against it yet (a full disk shows only while writing).
    static QString refusal(const QString& target);
    // The cause of the last failure, a Russian clause without the final full stop.
    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString& cause);
    bool failWithErrno(int errorNumber, const QString& folder);
    bool writeAll(int fd, const QString& source, const QString& folder);
    // Fills a new file beside target with fill(fd, folder), then gives it target's name.
    bool replace(const QString& target, const std::function<bool(int, const QString&)>& fill);

    QString m_errorString;
};
