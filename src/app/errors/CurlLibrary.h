#pragma once

#include <curl/curl.h>

namespace pelgro {

// The parts of libcurl that mail uses, loaded when the first mail is sent rather than when
// the program starts: libcurl brings some thirty shared libraries of its own, which every
// start would otherwise load, though most runs send no mail.
struct CurlLibrary {
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

// The library, loaded and initialised once per process; nullptr when it cannot be loaded
// or lacks one of the functions above.
const CurlLibrary* curlLibrary();

} // namespace pelgro
