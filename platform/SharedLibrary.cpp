#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace vnx {

SharedLibrary::SharedLibrary(const std::string& path) {
    if (!path.empty()) {
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) {
        ::dlclose(handle_);
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace vnx
