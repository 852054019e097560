#include "gui/Bitmap.h"

#include <cairo.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "gui/DrawContext.h"

namespace {

struct BitmapResource {
    int width;
    int height;
    const unsigned char* rgb;
};

std::mutex& resourceLock() {
    static std::mutex lock;
    return lock;
}

std::map<long, BitmapResource>& resources() {
    static std::map<long, BitmapResource> table;
    return table;
}

}  // namespace

void registerBitmapResource(long id, int width, int height, const unsigned char* rgb) {
    std::lock_guard guard(resourceLock());
    resources()[id] = BitmapResource{width, height, rgb};
}

CBitmap::CBitmap(long resourceId) : resourceId(resourceId) {
    BitmapResource found{0, 0, nullptr};
    {
        std::lock_guard guard(resourceLock());
        auto it = resources().find(resourceId);
        if (it != resources().end()) {
            found = it->second;
        }
    }
    load(found.width, found.height, found.rgb, kRGB);
}

CBitmap::CBitmap(int width, int height, const unsigned char* pixels, PixelOrder order) {
    load(width, height, pixels, order);
}

CBitmap::~CBitmap() {
    if (surface) {
        cairo_surface_destroy(surface);
    }
}

void CBitmap::load(int w, int h, const unsigned char* pixels, PixelOrder order) {
    if (w <= 0 || h <= 0 || !pixels) {
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int r = order == kRGB ? 0 : 2;
    const int b = order == kRGB ? 2 : 0;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const unsigned char* in = pixels + static_cast<std::ptrdiff_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, in += 3) {
            row[x] = 0xFF000000u | std::uint32_t(in[r]) << 16 | std::uint32_t(in[1]) << 8 | std::uint32_t(in[b]);
        }
    }
    cairo_surface_mark_dirty(image);
    surface = image;
    width = w;
    height = h;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& source) {
    if (context) {
        context->drawBitmap(*this, dest, source);
    }
}

CColor CBitmap::getPixel(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= width || y >= height) {
        return CColor();
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    return CColor(static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p));
}
