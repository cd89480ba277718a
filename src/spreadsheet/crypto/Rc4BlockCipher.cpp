#include "Rc4BlockCipher.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pelgro::crypto {

Rc4BlockCipher::Rc4BlockCipher(BlockKey blockKey)
    : blockKey_(std::move(blockKey))
{
}

void Rc4BlockCipher::startBlock(std::size_t block)
{
    const QByteArray key = blockKey_(static_cast<std::uint32_t>(block));
    arcfour_set_key(&context_, static_cast<std::size_t>(key.size()),
                    reinterpret_cast<const std::uint8_t*>(key.constData()));
    block_ = block;
    position_ = block * kBlockBytes;
    started_ = true;
}

void Rc4BlockCipher::skipTo(std::size_t offset)
{
    if (!started_ || offset < position_ || offset / kBlockBytes != block_)
        startBlock(offset / kBlockBytes);
    std::array<std::uint8_t, kBlockBytes> scratch{};
    const std::size_t skipped = offset - position_;
    arcfour_crypt(&context_, skipped, scratch.data(), scratch.data());
    position_ = offset;
}

void Rc4BlockCipher::apply(std::uint8_t* data, std::size_t offset, std::size_t length)
{
    while (length > 0) {
        skipTo(offset);
        const std::size_t inBlock = std::min(length, kBlockBytes - offset % kBlockBytes);
        arcfour_crypt(&context_, inBlock, data, data);
        position_ += inBlock;
        data += inBlock;
        offset += inBlock;
        length -= inBlock;
    }
}

} // namespace pelgro::crypto
