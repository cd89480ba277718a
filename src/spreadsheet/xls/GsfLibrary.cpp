#include "GsfLibrary.h"

#include "../WorkbookLibrary.h"

namespace pelgro::biff {

namespace {

GLogFunc previousDefaultHandler = nullptr;

// A fatal error still says why the process ends, through GLib's own handler.
void dropLibraryMessage(const gchar* domain, GLogLevelFlags level, const gchar* message,
                        gpointer data)
{
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) && previousDefaultHandler)
        previousDefaultHandler(domain, level, message, data);
}

// On a damaged compound file the library prints its own checks that failed ("assertion
// 'block < ole->info->max_block' failed", "Unable to get child[0] for infile ..."), some under
// its domains and some under none, to stderr, ahead of the message that names the file and
// the cause. They say nothing the user can act on, so they are dropped: the library's domains
// and GLib's default handler, which takes the messages of no domain, or of any domain without
// a handler of its own. Nothing else in the program logs through GLib. Where the GLib
// functions cannot be found, the messages are printed as before.
void dropLibraryMessages(QLibrary& library)
{
    using SetHandler = guint (*)(const gchar*, GLogLevelFlags, GLogFunc, gpointer);
    using SetDefaultHandler = GLogFunc (*)(GLogFunc, gpointer);
    SetHandler setHandler = nullptr;
    SetDefaultHandler setDefaultHandler = nullptr;
    if (resolveFunction(library, "g_log_set_default_handler", setDefaultHandler))
        previousDefaultHandler = setDefaultHandler(dropLibraryMessage, nullptr);
    if (!resolveFunction(library, "g_log_set_handler", setHandler))
        return;
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    for (const char* domain : {"libgsf", "libgsf:msole"})
        setHandler(domain, levels, dropLibraryMessage, nullptr);
}

} // namespace

const GsfLibrary& gsfLibrary()
{
    return workbookLibrary<GsfLibrary>(
        "gsf-1", 114, "compound file library that .xls files need (libgsf)",
        [](QLibrary& library, GsfLibrary& gsf) {
            // g_object_unref and g_error_free come from the libraries libgsf itself depends
            // on, which its handle reaches as well.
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
            // The library's types are registered here, once, before any workbook is read.
            if (complete) {
                dropLibraryMessages(library);
                gsf.init();
            }
            return complete;
        });
}

} // namespace pelgro::biff
