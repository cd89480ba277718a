#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct nettle_hash;

namespace pelgro::crypto {

// The digests that Office encryption derives its keys with, from nettle.
//
// nettle rather than a larger library: it is small, written in C, LGPL, a Debian package
// already on every desktop (GnuTLS is built on it), and it has exactly the pieces these
// formats need: ARCFOUR, MD5, SHA-1, SHA-2 (SHA-512 for agile encryption) and AES in ECB
// and CBC modes.
class OfficeHash {
public:
    enum class Algorithm {
        Md5,
        Sha1,
        Sha256,
        Sha384,
        Sha512,
    };

    explicit OfficeHash(Algorithm algorithm);

    // The algorithm an agile EncryptionInfo names ("SHA512", "SHA-1" ...), compared ignoring
    // case; false (and this object unchanged) for a name it does not know.
    static bool fromName(const QString& name, Algorithm& algorithm);

    int digestSize() const;

    // The digest of the parts one after another.
    QByteArray digest(QByteArrayView first, QByteArrayView second = {}) const;

private:
    const nettle_hash* hash_;
};

} // namespace pelgro::crypto
