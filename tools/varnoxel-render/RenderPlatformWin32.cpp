#include "RenderPlatform.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace vnx::render {

namespace {

std::string lastErrorText() {
    const DWORD code = ::GetLastError();
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

}  // namespace

void* openLibrary(const std::filesystem::path& path, std::string& reason) {
    // The DLLs the plug-in imports are looked for beside it first, then where Windows keeps them.
    HMODULE library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        reason = lastErrorText();
    }
    return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
    ::FreeLibrary(static_cast<HMODULE>(library));
}

std::filesystem::path defaultPluginPath() {
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
    if (length == 0 || length >= sizeof self / sizeof self[0])
        return std::filesystem::path("../Varnoxel/Varnoxel.dll");
    return (std::filesystem::path(self).parent_path() / ".." / "Varnoxel" / "Varnoxel.dll").lexically_normal();
}

double cpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    auto seconds = [](const FILETIME& time) {
        const unsigned long long ticks =
            (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return static_cast<double>(ticks) * 1e-7;  // 100 ns units
    };
    return seconds(kernel) + seconds(user);
}

bool stderrIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

}  // namespace vnx::render
