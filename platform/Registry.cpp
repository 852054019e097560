#include "platform/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/SystemCalls.h"

namespace vnx {

namespace {

// Creates folder and the missing folders above it.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    const int code = sys::makeFolder(folder);
    if (code == 0 || code == EEXIST) {
        return true;
    }
    const std::string parent = folderOf(folder);
    return code == ENOENT && parent != folder && makeFolders(parent) && sys::makeFolder(folder) == 0;
}

// The value cut to kRegistryValueSize - 1 bytes, not inside a character of UTF-8 text (which
// takes at most four bytes).
std::string cutValue(const char* value) {
    std::string text = value ? value : "";
    if (text.size() < kRegistryValueSize) {
        return text;
    }
    size_t cut = kRegistryValueSize - 1;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) {
        --cut;
    }
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0xC0) {
        cut = kRegistryValueSize - 1;  // not the start of a character that was cut: not UTF-8
    }
    text.resize(cut);
    return text;
}

}  // namespace

std::string settingsFolder() {
    const std::string root = sys::userSettingsRoot();
    return root.empty() ? std::string() : joinPath(root, "QRT");
}

bool makeSettingsFolder() {
    return makeFolders(settingsFolder());
}

bool readRegistryString(const char* name, std::string& value) {
    value.clear();
    return name && *name && store::load(name, value);
}

bool readRegistryValue(const char* name, char* buffer, size_t size) {
    if (!buffer || size == 0) {
        return false;
    }
    std::string value;
    const bool found = readRegistryString(name, value);
    copyText(buffer, std::min(size, kRegistryValueSize), value);
    return found;
}

bool writeRegistryValue(const char* name, const char* value) {
    // The same names on every system: the settings file could hold no other.
    if (!name || !*name || std::strchr(name, '=') || std::strchr(name, '\n')) {
        return false;
    }
    return store::save(name, cutValue(value));
}

}  // namespace vnx
