#include "platform/Paths.h"

#include <cstring>

namespace vnx {

void copyText(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) {
        return;
    }
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

}  // namespace vnx
