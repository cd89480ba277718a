#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

namespace pelgro::fuzz {

// A ZIP package whose members are stored uncompressed, with correct sizes and CRCs, so that
// a fuzzer's changes to the members' text reach the XML parsers instead of failing the
// package's own checks.
QByteArray storedZip(const std::vector<std::pair<std::string, QByteArray>>& members);

// A member already deflated (method 8), with the CRC-32 and size of what it inflates to.
struct DeflatedMember {
    std::string name;
    QByteArray deflated;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
};

// The stored members followed by one deflated member, for a test that builds a part far
// larger than it would care to hold.
QByteArray storedZip(const std::vector<std::pair<std::string, QByteArray>>& members,
                     const DeflatedMember& deflated);

} // namespace pelgro::fuzz
