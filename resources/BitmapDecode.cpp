#include <zlib.h>

#include "resources/BitmapResources.h"

namespace vnx {

// The stored form: one byte naming the filter applied before compression (0 none, 1 each byte
// minus the byte one pixel to its left, 2 minus the byte one row above), then zlib's stream.
bool decodeBitmapImage(const BitmapImage& image, std::vector<unsigned char>& rgb) {
    if (!image.data || image.size < 2 || image.width <= 0 || image.height <= 0) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    uLongf size = static_cast<uLongf>(rowBytes * static_cast<std::size_t>(image.height));
    rgb.assign(size, 0);
    const uLongf expected = size;
    if (uncompress(rgb.data(), &size, image.data + 1, static_cast<uLong>(image.size - 1)) != Z_OK || size != expected) {
        return false;
    }
    const unsigned char filter = image.data[0];
    if (filter == 1) {
        for (std::size_t row = 0; row < static_cast<std::size_t>(image.height); ++row) {
            unsigned char* p = rgb.data() + row * rowBytes;
            for (std::size_t i = 3; i < rowBytes; ++i) {
                p[i] = static_cast<unsigned char>(p[i] + p[i - 3]);
            }
        }
    } else if (filter == 2) {
        for (std::size_t i = rowBytes; i < rgb.size(); ++i) {
            rgb[i] = static_cast<unsigned char>(rgb[i] + rgb[i - rowBytes]);
        }
    } else if (filter != 0) {
        return false;
    }
    return true;
}

const BitmapImage* findBitmapImage(int id, int scalePercent) {
    const BitmapResource* resource = findBitmapResource(id);
    if (!resource) {
        return nullptr;
    }
    for (const BitmapImage& image : resource->images) {
        if (image.scalePercent == scalePercent && image.data) {
            return &image;
        }
    }
    return nullptr;
}

}  // namespace vnx
