#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <QByteArray>

#include <nettle/arcfour.h>

namespace pelgro::crypto {

// The RC4 cipher of Office's binary files: a fresh key for every block of 1024 bytes, and
// each byte encrypted with the key stream at its own position in the stream, so that bytes
// left clear (record headers, some whole records) still use up their place in it.
// Ranges must come in increasing order of position, as they lie in the stream.
class Rc4BlockCipher {
public:
    static constexpr std::size_t kBlockBytes = 1024;
    using BlockKey = std::function<QByteArray(std::uint32_t block)>;

    explicit Rc4BlockCipher(BlockKey blockKey);

    // XORs length bytes at data, which lie at offset in the stream, with the key stream.
    void apply(std::uint8_t* data, std::size_t offset, std::size_t length);

private:
    void startBlock(std::size_t block);
    void skipTo(std::size_t offset);

    BlockKey blockKey_;
    arcfour_ctx context_{};
    std::size_t block_ = 0;    // the block whose key the cipher holds
    std::size_t position_ = 0; // the stream offset the key stream stands at
    bool started_ = false;
};

} // namespace pelgro::crypto
