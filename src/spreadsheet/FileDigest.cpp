#include "FileDigest.h"

#include <nettle/sha2.h>

#include <QFile>

namespace pelgro {

namespace {

QByteArray hexDigest(sha256_ctx& context)
{
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    return QByteArray(reinterpret_cast<const char*>(digest), SHA256_DIGEST_SIZE).toHex();
}

} // namespace

QByteArray sha256Hex(QByteArrayView bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, static_cast<std::size_t>(bytes.size()),
                  reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return hexDigest(context);
}

std::optional<QByteArray> sha256HexOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    sha256_ctx context;
    sha256_init(&context);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        sha256_update(&context, static_cast<std::size_t>(got),
                      reinterpret_cast<const std::uint8_t*>(piece.constData()));
    }
    return hexDigest(context);
}

} // namespace pelgro
