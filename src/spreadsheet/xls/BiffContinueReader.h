#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

#include "BiffStream.h"

namespace pelgro::biff {

// Reads the body of a record together with the CONTINUE records that follow it, as one run
// of bytes. Character arrays are special: where one is cut by a CONTINUE record, the new
// record starts with a fresh option byte that says whether the rest is 8- or 16-bit.
// Reading past the last CONTINUE fails as a damaged file. Allocates nothing itself.
class BiffContinueReader {
public:
    // Starts at byte `start` of the record's body.
    BiffContinueReader(const BiffStream& stream, const BiffRecord& record, std::size_t start = 0);

    // True when neither this record nor a following CONTINUE has bytes left.
    bool atEnd();

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(std::size_t count);

    // Reads count characters, 8-bit (Latin-1) when highByte is false, else UTF-16LE.
    QString chars(std::size_t count, bool highByte);

private:
    // Moves into the next CONTINUE record that has a body; false when there is none.
    bool advance();
    [[noreturn]] void runOut() const;

    const BiffStream& stream_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::size_t next_;     // stream offset of the record after the current one
    std::size_t recordAt_; // offset of the record being continued, for messages
};

} // namespace pelgro::biff
