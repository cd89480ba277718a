// Fuzz target: GetHeaderRow and GetLastRow on arbitrary grids (see FuzzGrid.h for how the
// input becomes a workbook), with their results checked against their contracts.
#include <cstddef>
#include <cstdint>

#include "spreadsheet/Workbook.h"
#include "FuzzGrid.h"
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "WorkbookChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::unique_ptr<Workbook> workbook = fuzz::decodeGrid(input);
    // The folder must exist: the "no data sheet" message names it in its display form.
    workbook->setLocation(fuzz::scratchFolder(), QStringLiteral("ABC-3-1.xls"));
    fuzz::useLikeTheEngine(*workbook);
    return 0;
}
