#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArrayView>

#include <nettle/aes.h>

namespace pelgro::crypto {

// AES decryption with a 128, 192 or 256-bit key, through nettle (see OfficeHash.h for why
// nettle).
class AesDecryptor {
public:
    static constexpr std::size_t kBlockBytes = 16;

    // key: 16, 24 or 32 bytes; isKeySize tells beforehand.
    explicit AesDecryptor(QByteArrayView key);
    static bool isKeySize(qsizetype bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }

    // Decrypt length bytes in place, a whole number of blocks (the caller checks).
    void decryptEcb(std::uint8_t* data, std::size_t length) const;
    // iv: one block.
    void decryptCbc(QByteArrayView iv, std::uint8_t* data, std::size_t length) const;

private:
    std::size_t keyBytes_;
    union {
        aes128_ctx aes128;
        aes192_ctx aes192;
        aes256_ctx aes256;
    } context_;
};

} // namespace pelgro::crypto
