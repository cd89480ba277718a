#pragma once

#include <zip.h>

namespace pelgro::xlsx {

// The parts of libzip that the .xlsx reader uses, loaded when the first .xlsx workbook is
// opened rather than when the program starts: libzip brings a cryptography library whose
// thousands of symbols every start would otherwise bind, though most screens are .xls.
// Measured in interleaved runs, linking libzip and libgsf instead made a run of one
// workbook 14 to 20 % slower (about 3 ms of 13 to 21 ms, .xls and .xlsx alike), the
// 300-workbook screen about 15 %, and the start of --version 5 ms slower (16 ms for 11).
struct ZipLibrary {
    void (*errorInit)(zip_error_t*);
    void (*errorFini)(zip_error_t*);
    int (*errorCodeZip)(const zip_error_t*);
    const char* (*errorStrerror)(zip_error_t*);
    zip_source_t* (*sourceBufferCreate)(const void*, zip_uint64_t, int, zip_error_t*);
    void (*sourceFree)(zip_source_t*);
    zip_t* (*openFromSource)(zip_source_t*, int, zip_error_t*);
    void (*discard)(zip_t*);
    zip_int64_t (*getNumEntries)(zip_t*, zip_flags_t);
    const char* (*getName)(zip_t*, zip_uint64_t, zip_flags_t);
    void (*statInit)(zip_stat_t*);
    int (*statIndex)(zip_t*, zip_uint64_t, zip_flags_t, zip_stat_t*);
    const char* (*strerror)(zip_t*);
    zip_error_t* (*getError)(zip_t*);
    zip_file_t* (*fopenIndex)(zip_t*, zip_uint64_t, zip_flags_t);
    int (*fclose)(zip_file_t*);
    zip_int64_t (*fread)(zip_file_t*, void*, zip_uint64_t);
    const char* (*fileStrerror)(zip_file_t*);
};

// The library, loaded once per process; a WorkbookFormatError that names it when it cannot
// be loaded or lacks one of the functions above.
const ZipLibrary& zipLibrary();

} // namespace pelgro::xlsx
