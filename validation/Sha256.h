#pragma once

#include <QByteArray>

// SHA-256 as the machine's OpenSSL computes it, with the processor's SHA instructions where it
// has them: compiled schemas and the files they come from are several megabytes a run, which
// Qt's own implementation hashes many times slower.
class Sha256
{
public:
    Sha256() = delete;

    static QByteArray of(const QByteArray& bytes);
};
