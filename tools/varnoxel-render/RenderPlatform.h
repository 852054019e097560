// What the render host needs of the operating system, one file per platform
// (RenderPlatformPosix.cpp, RenderPlatformWin32.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace vnx::render {

// Loads a plug-in library by its full path; null with a one-line reason on failure.
void* openLibrary(const std::filesystem::path& path, std::string& reason);
// The exported function of that name, or null.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

// The plug-in built beside this program: ../Varnoxel/Varnoxel.so (Varnoxel.dll on Windows).
std::filesystem::path defaultPluginPath();

// Processor time this process has used, in seconds.
double cpuSeconds();

// Whether standard error goes to a terminal (the progress bar is drawn only then).
bool stderrIsTerminal();

}  // namespace vnx::render
