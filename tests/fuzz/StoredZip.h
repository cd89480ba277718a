#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

namespace pelgro::fuzz {

// A ZIP package whose members are stored uncompressed, with correct sizes and CRCs, so that
// a fuzzer's changes to the members' text reach the XML parsers instead of failing the
// package's own checks.
QByteArray storedZip(const std::vector<std::pair<std::string, QByteArray>>& members);

} // namespace pelgro::fuzz
