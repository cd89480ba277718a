#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/Value.h"

namespace pelgro {
class WorkbookMemoryBudget;
}

namespace pelgro::xlsx {

// The text Values of the cells' own texts (inline strings, formula results) met lately, so
// that a column of a few repeated texts, as well names or library codes written inline,
// holds one Value per distinct text instead of one per cell. A fixed number of slots, each
// keeping the last short text whose UTF-8 hashed to it: lookups are cheap, the memory is
// bounded, and a text that was pushed out is only made again.
class RecentTexts {
public:
    // The Value of cellText(utf8), shared with the earlier cells that held the same UTF-8.
    // A text made anew is charged to memory (when given) first; throws WorkbookFormatError
    // when it does not fit.
    Value text(std::string_view utf8, WorkbookMemoryBudget* memory);
    // Forgets every text, for a sheet read again from its start.
    void clear();

private:
    static constexpr std::size_t kSlots = 4096;
    // Longer texts are seldom repeated cell after cell and are not kept.
    static constexpr std::size_t kMostKeptBytes = 64;

    struct Slot {
        std::string utf8;
        Value value;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

} // namespace pelgro::xlsx
