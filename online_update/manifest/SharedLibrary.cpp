/*
 * Opens a shared library by soname and looks up its symbols; each failure throws with the
 * library's name and the dlerror text.
 */
#include "online_update/manifest/SharedLibrary.h"

#include <dlfcn.h>
#include <stdexcept>

namespace {

std::string lastError()
{
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

} // namespace

// RTLD_NOW resolves all of the library's symbols at load, so a broken library fails here and not
// at a later call. RTLD_LOCAL keeps its symbols out of the global lookup.
SharedLibrary::SharedLibrary(const char* soname) : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        throw std::runtime_error("The library " + soname_ + " cannot be loaded: " + lastError());
}

void* SharedLibrary::address(const char* name) const
{
    (void)::dlerror();
    void* found = ::dlsym(handle_, name);
    if (!found)
        throw std::runtime_error("The library " + soname_ + " has no function " + name + ": " + lastError());
    return found;
}
