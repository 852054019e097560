#include <algorithm>
#include <string>

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

bool readRegistryValue(const char* name, char* buffer, size_t size) {
    if (!buffer || size == 0) {
        return false;
    }
    std::string value;
    const bool found = readRegistryString(name, value);
    copyText(buffer, std::min(size, kRegistryValueSize), value);
    return found;
}

}  // namespace vnx
