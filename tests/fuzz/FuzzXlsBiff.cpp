// Fuzz target: the BIFF record parsers. The first byte picks the stream name ("Workbook" for
// BIFF8, "Book" for BIFF5/7); the rest is the workbook stream, which is wrapped in a valid
// compound file so that every change the fuzzer makes reaches the record parsers.
#include <cstddef>
#include <cstdint>

#include <gsf/gsf.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xls/XlsReader.h"
#include "FuzzSupport.h"
#include "WorkbookChecks.h"

namespace {

QByteArray compoundFile(const char* streamName, const std::uint8_t* data, std::size_t size)
{
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* stream = gsf_outfile_new_child(ole, streamName, FALSE);
    if (size > 0)
        gsf_output_write(stream, size, data);
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        static_cast<qsizetype>(gsf_output_size(memory)));
    gsf_output_close(memory);
    g_object_unref(memory);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
    if (size == 0)
        return 0;
    const char* streamName = (data[0] & 1) ? "Book" : "Workbook";
    const QByteArray file = compoundFile(streamName, data + 1, size - 1);
    fuzz::readAndUseLikeTheEngine([&] { return readXls(file); });
    return 0;
}
