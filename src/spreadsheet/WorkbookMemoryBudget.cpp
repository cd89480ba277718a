#include "WorkbookMemoryBudget.h"

#include "WorkbookFormatError.h"

namespace pelgro {

namespace {
// A string block's header and the allocator's own word, and the allocator's granule.
constexpr std::uint64_t kStringHeaderBytes = 16 + 8;
constexpr std::uint64_t kAllocationGranule = 16;
// The allocator's own word before each block.
constexpr std::uint64_t kBlockHeaderBytes = 8;
// The longest std::string held inside the string object itself.
constexpr std::size_t kInlineStringBytes = 15;

std::uint64_t allocated(std::uint64_t bytes)
{
    return (bytes + kAllocationGranule - 1) / kAllocationGranule * kAllocationGranule;
}
} // namespace

std::uint64_t WorkbookMemoryBudget::textBytes(qsizetype length)
{
    if (length <= 0)
        return 0;
    return allocated(kStringHeaderBytes + 2 * (static_cast<std::uint64_t>(length) + 1));
}

std::uint64_t WorkbookMemoryBudget::byteStringBytes(std::size_t length)
{
    if (length <= kInlineStringBytes)
        return 0;
    return allocated(kBlockHeaderBytes + length + 1);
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
