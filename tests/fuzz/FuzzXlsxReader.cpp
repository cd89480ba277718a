// Fuzz target: the .xlsx reader on whole files (the ZIP container, inflating, then the parts).
#include <cstddef>
#include <cstdint>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "FuzzSupport.h"
#include "WorkbookChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzz::readAndUseLikeTheEngine([&] { return readXlsx(bytes); });
    return 0;
}
