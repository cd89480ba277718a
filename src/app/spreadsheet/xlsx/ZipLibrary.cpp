#include "ZipLibrary.h"

#include <QLibrary>

#include "../WorkbookFormatError.h"

namespace pelgro::xlsx {

namespace {

template <typename Function> bool resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// nullptr, with why set, when the library cannot be used.
const ZipLibrary* load(QString& why)
{
    // Loaded for good: workbooks are read on several threads and for the whole run.
    static QLibrary library;
    static ZipLibrary zip;
    library.setFileNameAndVersion(QStringLiteral("zip"), 4);
    if (!library.load()) {
        library.setFileName(QStringLiteral("zip"));
        if (!library.load()) {
            why = library.errorString();
            return nullptr;
        }
    }
    const bool complete = resolve(library, "zip_error_init", zip.errorInit) &&
                          resolve(library, "zip_error_fini", zip.errorFini) &&
                          resolve(library, "zip_error_code_zip", zip.errorCodeZip) &&
                          resolve(library, "zip_error_strerror", zip.errorStrerror) &&
                          resolve(library, "zip_source_buffer_create", zip.sourceBufferCreate) &&
                          resolve(library, "zip_source_free", zip.sourceFree) &&
                          resolve(library, "zip_open_from_source", zip.openFromSource) &&
                          resolve(library, "zip_discard", zip.discard) &&
                          resolve(library, "zip_get_num_entries", zip.getNumEntries) &&
                          resolve(library, "zip_get_name", zip.getName) &&
                          resolve(library, "zip_stat_init", zip.statInit) &&
                          resolve(library, "zip_stat_index", zip.statIndex) &&
                          resolve(library, "zip_strerror", zip.strerror) &&
                          resolve(library, "zip_get_error", zip.getError) &&
                          resolve(library, "zip_fopen_index", zip.fopenIndex) &&
                          resolve(library, "zip_fclose", zip.fclose) &&
                          resolve(library, "zip_fread", zip.fread) &&
                          resolve(library, "zip_file_strerror", zip.fileStrerror);
    if (!complete) {
        why = library.errorString();
        return nullptr;
    }
    return &zip;
}

} // namespace

const ZipLibrary& zipLibrary()
{
    static QString why;
    static const ZipLibrary* const loaded = load(why);
    if (!loaded)
        throw WorkbookFormatError(
            QStringLiteral("the ZIP library that .xlsx files need (libzip) cannot be loaded: %1")
                .arg(why));
    return *loaded;
}

} // namespace pelgro::xlsx
