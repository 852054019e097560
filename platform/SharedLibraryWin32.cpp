#include "platform/SharedLibrary.h"

#include <windows.h>

namespace vnx {

SharedLibrary::SharedLibrary(const std::string& path) {
    if (!path.empty()) {
        // No "cannot find" message box for a missing DLL: the caller decides what a failure means.
        DWORD oldMode = 0;
        ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
        handle_ = ::LoadLibraryA(path.c_str());
        ::SetThreadErrorMode(oldMode, nullptr);
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) {
        ::FreeLibrary(static_cast<HMODULE>(handle_));
    }
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_ || !name) {
        return nullptr;
    }
    // GetProcAddress answers a generic function pointer; callers cast it to the real type.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace vnx
