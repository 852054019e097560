#include "platform/SharedLibrary.h"

#include "platform/SystemCalls.h"

namespace vnx {

SharedLibrary::SharedLibrary(const std::string& path) {
    if (!path.empty()) {
        handle_ = sys::openLibrary(path);
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_ && !kept_) {
        sys::closeLibrary(handle_);
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ && name ? sys::librarySymbol(handle_, name) : nullptr;
}

}  // namespace vnx
