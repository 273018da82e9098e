/*
 * Hashes the whole array in one OpenSSL call, writing the 32-byte digest straight into an
 * uninitialised result.
 */
#include "Sha256.h"

#include <openssl/sha.h>

QByteArray Sha256::of(const QByteArray& bytes)
{
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}
