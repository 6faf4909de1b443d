/*
 * Binds each libcurl function the downloader uses, by symbol name, from the shared library, typing
 * each pointer from the declaration in curl's header.
 */
#include "online_update/LibCurl.h"

// Each function by the name its type comes from.
#define SLOWNIK_CURL_FUNCTION(name) name(library_.function<decltype(&::curl_##name)>("curl_" #name))

// If the constructor throws, the static stays uninitialised and the next call tries again; once it
// succeeds, the same object serves every call.
const LibCurl& LibCurl::get()
{
    static const LibCurl loaded(Soname);
    return loaded;
}

// library_ is declared before the function members, so it is loaded before any of them is looked
// up.
LibCurl::LibCurl(const char* soname)
    : library_(soname), SLOWNIK_CURL_FUNCTION(global_init), SLOWNIK_CURL_FUNCTION(easy_init),
      SLOWNIK_CURL_FUNCTION(easy_cleanup), SLOWNIK_CURL_FUNCTION(easy_reset), SLOWNIK_CURL_FUNCTION(easy_setopt),
      SLOWNIK_CURL_FUNCTION(easy_strerror), SLOWNIK_CURL_FUNCTION(multi_init), SLOWNIK_CURL_FUNCTION(multi_cleanup),
      SLOWNIK_CURL_FUNCTION(multi_add_handle), SLOWNIK_CURL_FUNCTION(multi_remove_handle),
      SLOWNIK_CURL_FUNCTION(multi_perform), SLOWNIK_CURL_FUNCTION(multi_poll), SLOWNIK_CURL_FUNCTION(multi_info_read)
{
}

#undef SLOWNIK_CURL_FUNCTION
