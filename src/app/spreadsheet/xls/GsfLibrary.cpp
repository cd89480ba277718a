#include "GsfLibrary.h"

#include "../WorkbookFormatError.h"
#include "app/SharedLibraryLoading.h"

namespace pelgro::biff {

namespace {

// nullptr, with why set, when the library cannot be used.
const GsfLibrary* load(QString& why)
{
    // Loaded for good: workbooks are read on several threads and for the whole run.
    static QLibrary library;
    static GsfLibrary gsf;
    if (!loadSharedLibrary(library, QStringLiteral("gsf-1"), 114)) {
        why = library.errorString();
        return nullptr;
    }
    // g_object_unref and g_error_free come from the libraries libgsf itself depends on,
    // which its handle reaches as well.
    const bool complete =
        resolveFunction(library, "gsf_init", gsf.init) &&
        resolveFunction(library, "g_object_unref", gsf.objectUnref) &&
        resolveFunction(library, "g_error_free", gsf.errorFree) &&
        resolveFunction(library, "gsf_infile_num_children", gsf.infileNumChildren) &&
        resolveFunction(library, "gsf_infile_name_by_index", gsf.infileNameByIndex) &&
        resolveFunction(library, "gsf_infile_child_by_index", gsf.infileChildByIndex) &&
        resolveFunction(library, "gsf_infile_msole_new", gsf.infileMsoleNew) &&
        resolveFunction(library, "gsf_input_size", gsf.inputSize) &&
        resolveFunction(library, "gsf_input_read", gsf.inputRead) &&
        resolveFunction(library, "gsf_input_memory_new", gsf.inputMemoryNew) &&
        resolveFunction(library, "gsf_outfile_msole_new", gsf.outfileMsoleNew) &&
        resolveFunction(library, "gsf_outfile_new_child", gsf.outfileNewChild) &&
        resolveFunction(library, "gsf_output_write", gsf.outputWrite) &&
        resolveFunction(library, "gsf_output_close", gsf.outputClose) &&
        resolveFunction(library, "gsf_output_is_closed", gsf.outputIsClosed) &&
        resolveFunction(library, "gsf_output_error", gsf.outputError) &&
        resolveFunction(library, "gsf_output_size", gsf.outputSize) &&
        resolveFunction(library, "gsf_output_stdio_new_FILE", gsf.outputStdioNewFile) &&
        resolveFunction(library, "gsf_output_memory_new", gsf.outputMemoryNew) &&
        resolveFunction(library, "gsf_output_memory_get_bytes", gsf.outputMemoryGetBytes);
    if (!complete) {
        why = library.errorString();
        return nullptr;
    }
    // The library's types are registered here, once: a thread that asks while another loads
    // waits for it.
    gsf.init();
    return &gsf;
}

} // namespace

const GsfLibrary& gsfLibrary()
{
    static QString why;
    static const GsfLibrary* const loaded = load(why);
    if (!loaded)
        throw WorkbookFormatError(
            QStringLiteral("the compound file library that .xls files need (libgsf) cannot be "
                           "loaded: %1")
                .arg(why));
    return *loaded;
}

} // namespace pelgro::biff
