/*
 * Looks a short text up in the one slot its hash selects and, on a miss, makes the Value and
 * overwrites that slot. Longer texts bypass the slots and are made each time.
 */
#include "RecentTexts.h"

#include "../WorkbookMemoryBudget.h"
#include "XlsxText.h"

namespace pelgro::xlsx {

namespace {
// FNV-1a: the texts are short, and one pass over them is all a lookup costs.
std::size_t hashOf(std::string_view utf8)
{
    std::uint32_t h = 2166136261u;
    for (const char c : utf8)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 16);
}
} // namespace

Value RecentTexts::text(std::string_view utf8, WorkbookMemoryBudget* memory)
{
    Slot* slot = nullptr;
    if (utf8.size() <= kMostKeptBytes) {
        slot = &slots_[hashOf(utf8) % kSlots];
        // The UTF-8 is compared because different texts can share a slot; isText() is needed since
        // a fresh slot's empty utf8 would equal an empty text.
        if (slot->value.isText() && slot->utf8 == utf8)
            return slot->value;
    }
    QString made = cellText(utf8);
    if (memory)
        memory->charge(WorkbookMemoryBudget::textBytes(made.size()));
    Value value(std::move(made));
    if (slot) {
        slot->utf8.assign(utf8);
        slot->value = value;
    }
    return value;
}

void RecentTexts::clear()
{
    slots_.assign(kSlots, Slot());
}

} // namespace pelgro::xlsx
