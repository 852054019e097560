// Where the values of Registry.h are kept, one store per system: the settings file
// (SettingsFile.cpp) on POSIX systems, the registry key (RegistryWin32.cpp) on Windows.
// Registry.cpp checks names and cuts values before they reach it. Only this layer includes it.
// GUI thread (file or registry I/O).
#pragma once

#include <string>

namespace vnx::store {

// The value of name; false when it is missing or the store cannot be read.
bool load(const char* name, std::string& value);

// Sets name to value, keeping the other values; false when the store was left as it was.
bool save(const char* name, const std::string& value);

}  // namespace vnx::store
