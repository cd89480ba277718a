#include "AesDecryptor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <nettle/cbc.h>

namespace pelgro::crypto {

AesDecryptor::AesDecryptor(QByteArrayView key)
    : keyBytes_(static_cast<std::size_t>(key.size()))
{
    // A key of another size, which callers check for, never reads past its bytes.
    std::array<std::uint8_t, 32> padded{};
    std::memcpy(padded.data(), key.data(), std::min(padded.size(), keyBytes_));
    const std::uint8_t* bytes = padded.data();
    switch (keyBytes_) {
    case 16:
        aes128_set_decrypt_key(&context_.aes128, bytes);
        break;
    case 24:
        aes192_set_decrypt_key(&context_.aes192, bytes);
        break;
    default:
        keyBytes_ = 32;
        aes256_set_decrypt_key(&context_.aes256, bytes);
        break;
    }
}

void AesDecryptor::decryptEcb(std::uint8_t* data, std::size_t length) const
{
    switch (keyBytes_) {
    case 16:
        aes128_decrypt(&context_.aes128, length, data, data);
        break;
    case 24:
        aes192_decrypt(&context_.aes192, length, data, data);
        break;
    default:
        aes256_decrypt(&context_.aes256, length, data, data);
        break;
    }
}

void AesDecryptor::decryptCbc(QByteArrayView iv, std::uint8_t* data, std::size_t length) const
{
    // nettle's chaining calls the block cipher through a plain function of this shape.
    nettle_cipher_func* const blocks = [](const void* self, std::size_t size, std::uint8_t* dst,
                                          const std::uint8_t* src) {
        if (dst != src)
            std::memmove(dst, src, size);
        static_cast<const AesDecryptor*>(self)->decryptEcb(dst, size);
    };
    std::array<std::uint8_t, kBlockBytes> chain{};
    std::memcpy(chain.data(), iv.data(),
                std::min<std::size_t>(kBlockBytes, static_cast<std::size_t>(iv.size())));
    cbc_decrypt(this, blocks, kBlockBytes, chain.data(), length, data, data);
}

} // namespace pelgro::crypto
