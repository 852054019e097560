// A shared library opened with the dynamic loader and closed again when the object goes, unless
// it is to stay loaded. GUI thread.
#pragma once

#include <string>

namespace vnx {

class SharedLibrary {
public:
    // An empty path loads nothing. On Windows a missing file shows no message box.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // The exported symbol, or null.
    void* symbol(const char* name) const;

    // Leaves the library loaded for the rest of the process: once called, its code may still run
    // (a thread or a window it started) after the call returned.
    void keepLoaded() { kept_ = true; }

private:
    void* handle_ = nullptr;
    bool kept_ = false;
};

}  // namespace vnx
