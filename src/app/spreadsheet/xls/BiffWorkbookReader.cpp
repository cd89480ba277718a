#include "BiffWorkbookReader.h"

#include "../Workbook.h"
#include "../WorkbookMemoryBudget.h"
#include "BiffCodePage.h"
#include "BiffStream.h"
#include "XlsGlobals.h"
#include "XlsSheetReader.h"

namespace pelgro::biff {

namespace {
// Cell slots every workbook may use, whatever its size (1 M slots, 32 MB), and how many
// more each byte of the stream buys.
constexpr std::size_t kBaseCellSlots = std::size_t(1) << 20;
constexpr std::size_t kCellSlotsPerByte = 1;
} // namespace

std::unique_ptr<Workbook> readBiffWorkbook(QByteArrayView stream, bool isWorkbookStream)
{
    BiffStream records(reinterpret_cast<const std::uint8_t*>(stream.data()),
                       static_cast<std::size_t>(stream.size()));
    BiffCodePage codePage;
    WorkbookMemoryBudget memory;
    const XlsGlobals globals = readXlsGlobals(records, isWorkbookStream, codePage, memory);

    auto workbook = std::make_unique<Workbook>();
    workbook->setMemoryBudget(&memory);
    XlsCellBudget budget{kBaseCellSlots + kCellSlotsPerByte * records.size()};
    for (const XlsSheetEntry& entry : globals.sheets)
        readXlsSheet(records, globals, codePage, entry, budget, *workbook);
    workbook->setMemoryBudget(nullptr);
    return workbook;
}

} // namespace pelgro::biff
