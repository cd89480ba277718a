#include "WorkbookMemoryBudget.h"

#include "WorkbookFormatError.h"

namespace pelgro {

namespace {
// A string block's header and the allocator's own word, and the allocator's granule.
constexpr std::uint64_t kStringHeaderBytes = 16 + 8;
constexpr std::uint64_t kAllocationGranule = 16;
} // namespace

std::uint64_t WorkbookMemoryBudget::textBytes(qsizetype length)
{
    if (length <= 0)
        return 0;
    const std::uint64_t bytes = kStringHeaderBytes + 2 * (static_cast<std::uint64_t>(length) + 1);
    return (bytes + kAllocationGranule - 1) / kAllocationGranule * kAllocationGranule;
}

void WorkbookMemoryBudget::refuse()
{
    throw WorkbookFormatError(workbookTooLargeCause());
}

QString workbookTooLargeCause()
{
    return QStringLiteral("the workbook is too large to be held in memory.");
}

} // namespace pelgro
