#include "ZipLibrary.h"

#include "../WorkbookLibrary.h"

namespace pelgro::xlsx {

const ZipLibrary& zipLibrary()
{
    return workbookLibrary<ZipLibrary>(
        "zip", 4, "ZIP library that .xlsx files need (libzip)",
        [](QLibrary& library, ZipLibrary& zip) {
            return resolveFunction(library, "zip_error_init", zip.errorInit) &&
                   resolveFunction(library, "zip_error_fini", zip.errorFini) &&
                   resolveFunction(library, "zip_error_code_zip", zip.errorCodeZip) &&
                   resolveFunction(library, "zip_error_strerror", zip.errorStrerror) &&
                   resolveFunction(library, "zip_source_buffer_create", zip.sourceBufferCreate) &&
                   resolveFunction(library, "zip_source_free", zip.sourceFree) &&
                   resolveFunction(library, "zip_open_from_source", zip.openFromSource) &&
                   resolveFunction(library, "zip_discard", zip.discard) &&
                   resolveFunction(library, "zip_get_num_entries", zip.getNumEntries) &&
                   resolveFunction(library, "zip_get_name", zip.getName) &&
                   resolveFunction(library, "zip_stat_init", zip.statInit) &&
                   resolveFunction(library, "zip_stat_index", zip.statIndex) &&
                   resolveFunction(library, "zip_strerror", zip.strerror) &&
                   resolveFunction(library, "zip_get_error", zip.getError) &&
                   resolveFunction(library, "zip_fopen_index", zip.fopenIndex) &&
                   resolveFunction(library, "zip_fclose", zip.fclose) &&
                   resolveFunction(library, "zip_fread", zip.fread) &&
                   resolveFunction(library, "zip_file_strerror", zip.fileStrerror);
        });
}

} // namespace pelgro::xlsx
