// Fuzz target: the .xls reader on whole files (the compound file, then the BIFF stream).
#include <cstddef>
#include <cstdint>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xls/XlsReader.h"
#include "FuzzSupport.h"
#include "WorkbookChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzz::readAndUseLikeTheEngine([&] { return readXls(bytes); });
    return 0;
}
