#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

namespace pelgro::biff {

class BiffSharedStrings;
class BiffWriter;

// The cell XF records the globals provide: general numbers and text, dates, date-times.
namespace CellXf {
constexpr std::uint16_t General = 15;
constexpr std::uint16_t Date = 16;
constexpr std::uint16_t DateTime = 17;
} // namespace CellXf

// A BIFF8 BOF record opening a substream of the given type.
void writeBiff8Bof(BiffWriter& out, std::uint16_t substreamType);

// Writes the BIFF8 workbook globals substream (BOF to EOF) into out, which must be empty:
// fonts, date formats, the style and cell XFs above, one BOUNDSHEET per name and the shared
// string table. Returns the stream offset of each BOUNDSHEET's position field, for the
// caller to fill in once it knows where the sheets start.
std::vector<std::size_t> writeXlsGlobals(BiffWriter& out, const std::vector<QString>& sheetNames,
                                         const BiffSharedStrings& strings);

} // namespace pelgro::biff
