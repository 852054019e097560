#include "tests/realtime/CountingNew.h"

#include <cstdlib>
#include <new>

namespace vnx::test {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace vnx::test

void* operator new(std::size_t size) {
    if (vnx::test::counting.load(std::memory_order_relaxed)) {
        vnx::test::allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
