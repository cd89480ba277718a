#include "OfficeHash.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <nettle/nettle-meta.h>
#include <nettle/sha2.h>

namespace pelgro::crypto {

namespace {

const nettle_hash* hashOf(OfficeHash::Algorithm algorithm)
{
    switch (algorithm) {
    case OfficeHash::Algorithm::Md5:
        return &nettle_md5;
    case OfficeHash::Algorithm::Sha1:
        return &nettle_sha1;
    case OfficeHash::Algorithm::Sha256:
        return &nettle_sha256;
    case OfficeHash::Algorithm::Sha384:
        return &nettle_sha384;
    case OfficeHash::Algorithm::Sha512:
        break;
    }
    return &nettle_sha512;
}

// The largest context of the digests above (SHA-384 shares SHA-512's).
constexpr std::size_t kContextBytes = sizeof(sha512_ctx);

} // namespace

OfficeHash::OfficeHash(Algorithm algorithm)
    : hash_(hashOf(algorithm))
{
}

bool OfficeHash::fromName(const QString& name, Algorithm& algorithm)
{
    // The names of the schema, and the dashed spellings some writers use.
    static const std::array<std::pair<const char*, Algorithm>, 9> kNames{{
        {"MD5", Algorithm::Md5},
        {"SHA1", Algorithm::Sha1},
        {"SHA-1", Algorithm::Sha1},
        {"SHA256", Algorithm::Sha256},
        {"SHA-256", Algorithm::Sha256},
        {"SHA384", Algorithm::Sha384},
        {"SHA-384", Algorithm::Sha384},
        {"SHA512", Algorithm::Sha512},
        {"SHA-512", Algorithm::Sha512},
    }};
    for (const auto& [text, value] : kNames) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            algorithm = value;
            return true;
        }
    }
    return false;
}

int OfficeHash::digestSize() const
{
    return static_cast<int>(hash_->digest_size);
}

QByteArray OfficeHash::digest(QByteArrayView first, QByteArrayView second) const
{
    static_assert(kContextBytes >= sizeof(sha256_ctx));
    alignas(std::max_align_t) std::array<std::uint8_t, kContextBytes> context;
    hash_->init(context.data());
    hash_->update(context.data(), static_cast<std::size_t>(first.size()),
                  reinterpret_cast<const std::uint8_t*>(first.data()));
    if (!second.isEmpty())
        hash_->update(context.data(), static_cast<std::size_t>(second.size()),
                      reinterpret_cast<const std::uint8_t*>(second.data()));
    QByteArray out(static_cast<qsizetype>(hash_->digest_size), Qt::Uninitialized);
    hash_->digest(context.data(), hash_->digest_size, reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

} // namespace pelgro::crypto
