#include "gui/Bitmap.h"

#include <map>
#include <mutex>
#include <utility>

#include "gui/DrawContext.h"

namespace {

struct Resource {
    int width = 0;
    int height = 0;
    int frames = 1;
    BitmapDecoder decoder = nullptr;
    const unsigned char* rgb = nullptr;  // plain scale-1 pixels, when there is no decoder
};

// Registered resources, and the pixels decoded from them: weak, so that the pixels live exactly
// as long as some bitmap holds them and are decoded again after the last one is gone.
struct Registry {
    std::mutex lock;
    std::map<long, Resource> resources;
    std::map<std::pair<long, int>, std::weak_ptr<const BitmapPixels>> decoded;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<BitmapPixels> pixelsFromRgba(int width, int height, int logicalFrameHeight, int frames, int scale,
                                             const unsigned char* rgba, int bytesPerPixel) {
    auto pixels = std::make_shared<BitmapPixels>();
    pixels->scalePercent = scale;
    pixels->width = width;
    pixels->height = height;
    pixels->frameHeight = frames > 0 ? height / frames : height;
    pixels->logicalFrameHeight = logicalFrameHeight;
    pixels->argb.resize(static_cast<std::size_t>(width) * height);
    bool alpha = false;
    for (std::size_t i = 0; i < pixels->argb.size(); ++i) {
        const unsigned char* p = rgba + i * static_cast<std::size_t>(bytesPerPixel);
        const std::uint32_t a = bytesPerPixel == 4 ? p[3] : 255u;
        alpha = alpha || a != 255u;
        pixels->argb[i] = a << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    pixels->alpha = alpha;
    return pixels;
}

// Decodes resource id at scale, or answers what another thread or bitmap decoded already.
// Holds the lock while decoding: two editors opening at once decode each image once.
std::shared_ptr<const BitmapPixels> decodedPixels(long id, int scale) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    const auto key = std::make_pair(id, scale);
    if (auto it = r.decoded.find(key); it != r.decoded.end()) {
        if (auto alive = it->second.lock()) {
            return alive;
        }
    }
    const auto found = r.resources.find(id);
    if (found == r.resources.end()) {
        return nullptr;
    }
    const Resource& resource = found->second;
    const int frames = resource.frames > 0 ? resource.frames : 1;
    std::shared_ptr<BitmapPixels> pixels;
    if (resource.decoder) {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
        if (!resource.decoder(id, scale, width, height, rgba) || width <= 0 || height <= 0 ||
            rgba.size() != static_cast<std::size_t>(width) * height * 4) {
            return nullptr;
        }
        pixels = pixelsFromRgba(width, height, resource.height / frames, frames, scale, rgba.data(), 4);
    } else if (resource.rgb && scale == kScaleOne) {
        pixels =
            pixelsFromRgba(resource.width, resource.height, resource.height / frames, frames, scale, resource.rgb, 3);
    } else {
        return nullptr;
    }
    r.decoded[key] = pixels;
    return pixels;
}

}  // namespace

void registerBitmapResource(long id, int width, int height, int frames, BitmapDecoder decoder) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.resources[id] = Resource{width, height, frames, decoder, nullptr};
    for (auto it = r.decoded.begin(); it != r.decoded.end();) {
        it = it->first.first == id ? r.decoded.erase(it) : std::next(it);
    }
}

void registerBitmapResource(long id, int width, int height, const unsigned char* rgb) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.resources[id] = Resource{width, height, 1, nullptr, rgb};
    for (auto it = r.decoded.begin(); it != r.decoded.end();) {
        it = it->first.first == id ? r.decoded.erase(it) : std::next(it);
    }
}

int decodedBitmapCount() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    int count = 0;
    for (const auto& [key, pixels] : r.decoded) {
        count += pixels.expired() ? 0 : 1;
    }
    return count;
}

CBitmap::CBitmap(long resourceId) : resourceId(resourceId) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (auto it = r.resources.find(resourceId); it != r.resources.end()) {
        const Resource& resource = it->second;
        if ((resource.decoder || resource.rgb) && resource.width > 0 && resource.height > 0) {
            width = resource.width;
            height = resource.height;
            frames = resource.frames > 0 ? resource.frames : 1;
        }
    }
}

CBitmap::CBitmap(int w, int h, const unsigned char* pixels, PixelOrder order) {
    if (w <= 0 || h <= 0 || !pixels) {
        return;
    }
    std::vector<unsigned char> rgb(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
    if (order == kBGR) {
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            std::swap(rgb[i], rgb[i + 2]);
        }
    }
    own = pixelsFromRgba(w, h, h, 1, kScaleOne, rgb.data(), 3);
    width = w;
    height = h;
}

CBitmap::CBitmap(int w, int h, const std::uint32_t* argb) {
    if (w <= 0 || h <= 0 || !argb) {
        return;
    }
    auto pixels = std::make_shared<BitmapPixels>();
    pixels->width = w;
    pixels->height = h;
    pixels->frameHeight = h;
    pixels->logicalFrameHeight = h;
    pixels->argb.assign(argb, argb + static_cast<std::size_t>(w) * h);
    for (std::uint32_t p : pixels->argb) {
        pixels->alpha = pixels->alpha || (p >> 24) != 255u;
    }
    own = std::move(pixels);
    width = w;
    height = h;
}

std::shared_ptr<const BitmapPixels> CBitmap::pixelsFor(int scalePercent) const {
    if (own) {
        return own;
    }
    if (!isLoaded()) {
        return nullptr;
    }
    if (last && last->scalePercent == scalePercent) {
        return last;
    }
    auto pixels = decodedPixels(resourceId, scalePercent);
    if (!pixels && scalePercent != kScaleOne) {
        pixels = decodedPixels(resourceId, kScaleOne);
    }
    if (pixels && pixels->scalePercent == scalePercent) {
        last = pixels;
    }
    return pixels;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& source) {
    if (context) {
        context->drawBitmap(*this, dest, source);
    }
}

CColor CBitmap::getPixel(int x, int y) const {
    const auto pixels = pixelsFor(kScaleOne);
    if (!pixels || x < 0 || y < 0 || x >= pixels->width || y >= pixels->height) {
        return CColor();
    }
    const std::uint32_t p = pixels->at(x, y);
    return CColor(static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                  static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24));
}
