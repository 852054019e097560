// A fixed number of zero-filled elements in memory of their own, mapped straight from the system:
// a page that is never written never becomes resident. For the large buffers of a plug-in
// instance (voice pool, echo and delay lines), most of which a patch never uses: an instance
// costs memory only for what it plays. Made and freed on the host's GUI thread (construction);
// the audio thread only reads and writes the elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "common/ZeroedPages.h"

namespace vnx {

template <class T>
class ZeroedArray {
    // The elements begin as zero bytes and are copied bytewise: plain records only. (Such types
    // are implicit-lifetime: the zeroed memory holds them without a constructor running.)
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedArray(size_t size) : size_(size), data_(map(size)) {}
    ZeroedArray(const ZeroedArray& other) : size_(other.size_), data_(map(other.size_)) {
        std::memcpy(static_cast<void*>(data_), other.data_, bytes(size_));
    }
    ZeroedArray& operator=(const ZeroedArray& other) {
        if (this != &other) {
            ZeroedArray copy(other);
            std::swap(size_, copy.size_);
            std::swap(data_, copy.data_);
        }
        return *this;
    }
    ~ZeroedArray() { unmapZeroedPages(data_, bytes(size_)); }

    size_t size() const { return size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    // Every element set to value (this writes, and so keeps, every page).
    void fill(const T& value) { std::fill(begin(), end(), value); }

private:
    static size_t bytes(size_t size) { return std::max<size_t>(size * sizeof(T), 1); }
    static T* map(size_t size) { return static_cast<T*>(mapZeroedPages(bytes(size))); }

    size_t size_;
    T* data_;
};

}  // namespace vnx
