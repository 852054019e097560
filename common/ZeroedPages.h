// Zero-filled memory mapped straight from the system, page by page: a page that is never written
// never becomes resident. Host's GUI thread (construction and destruction of instances).
#pragma once

#include <cstddef>

namespace vnx {

// bytes > 0; throws std::bad_alloc when the system has no room.
void* mapZeroedPages(std::size_t bytes);
void unmapZeroedPages(void* memory, std::size_t bytes);

}  // namespace vnx
