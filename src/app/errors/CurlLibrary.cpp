#include "CurlLibrary.h"

#include <QLibrary>

namespace pelgro {

namespace {

template <typename Function> bool resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    // Loaded for good: mail may be sent again, and libcurl does not expect to be unloaded.
    static QLibrary library;
    static CurlLibrary curl;
    library.setFileNameAndVersion(QStringLiteral("curl"), 4);
    if (!library.load()) {
        library.setFileName(QStringLiteral("curl"));
        if (!library.load())
            return nullptr;
    }
    CURLcode (*globalInit)(long) = nullptr;
    const bool complete = resolve(library, "curl_global_init", globalInit) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_perform", curl.easyPerform) &&
                          resolve(library, "curl_slist_append", curl.slistAppend) &&
                          resolve(library, "curl_slist_free_all", curl.slistFreeAll);
    if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}

} // namespace

const CurlLibrary* curlLibrary()
{
    static const CurlLibrary* const loaded = load();
    return loaded;
}

} // namespace pelgro
