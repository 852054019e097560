// The per-user settings store. On Windows the registry key "Software\QRT\Varnoxel" of
// HKEY_CURRENT_USER, string values (REG_EXPAND_SZ ones expanded); elsewhere the text file
// ${XDG_CONFIG_HOME:-$HOME/.config}/QRT/Varnoxel.ini that stands in for it, one "Name=Value" a
// line, a later line of the same name winning. GUI thread only (file or registry I/O).
#pragma once

#include <cstddef>
#include <string>

namespace vnx {

constexpr size_t kRegistryValueSize = 1024;  // values are cut to 1023 bytes

// Full path of the settings file; empty when neither XDG_CONFIG_HOME nor HOME is set. On Windows
// the registry key's full name.
std::string registryFilePath();
// The folder that holds it (the per-user settings folder), and making it (and the folders above
// it) when it is missing.
std::string settingsFolder();
bool makeSettingsFolder();

// The whole value, however long. A missing file or value gives the empty string and false, and
// so does a file that is not a regular file or is larger than kSmallFileLimit (64 KiB).
bool readRegistryString(const char* name, std::string& value);
// The same, cut to fit buffer (size bytes, at most 1024 used).
bool readRegistryValue(const char* name, char* buffer, size_t size);

// Sets one value, keeping the others; the value is cut to 1023 bytes, not inside a character of
// UTF-8 text. The settings file is written through a FileReplacement: a failed write leaves the
// old file whole. False, with the file untouched, when an existing file cannot be read. Names
// holding '=' or a line break are refused on every platform.
bool writeRegistryValue(const char* name, const char* value);

}  // namespace vnx
