#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace eng {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // Local: the library's symbols stay out of the program's own lookup,
        // so nothing else binds to them by accident.
        _handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (_handle) {
            _name = name;
            _error.clear();
            return;
        }
        const char* why = ::dlerror();
        if (!_error.empty()) _error += "; ";
        _error += why ? why : std::string("cannot open ") + name;
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!_handle) return nullptr;
    ::dlerror();
    void* found = ::dlsym(_handle, name);
    if (!found) {
        const char* why = ::dlerror();
        _error = why ? why : std::string("no symbol ") + name;
    }
    return found;
}

}  // namespace eng
