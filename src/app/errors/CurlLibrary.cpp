#include "CurlLibrary.h"

#include "support/SharedLibraryLoading.h"

namespace pelgro {

namespace {

const CurlLibrary* load()
{
    // Loaded for good: mail may be sent again, and libcurl does not expect to be unloaded.
    static QLibrary library;
    static CurlLibrary curl;
    if (!loadSharedLibrary(library, QStringLiteral("curl"), 4))
        return nullptr;
    CURLcode (*globalInit)(long) = nullptr;
    const bool complete = resolveFunction(library, "curl_global_init", globalInit) &&
                          resolveFunction(library, "curl_easy_init", curl.easyInit) &&
                          resolveFunction(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolveFunction(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolveFunction(library, "curl_easy_perform", curl.easyPerform) &&
                          resolveFunction(library, "curl_slist_append", curl.slistAppend) &&
                          resolveFunction(library, "curl_slist_free_all", curl.slistFreeAll);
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
