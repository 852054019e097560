// Reference-counted images. A CBitmap is a light handle: its pixels are decoded once per process
// and scale, when first drawn (or prepared), and shared as immutable data by every bitmap of
// that resource in every editor instance. Nothing here touches a window system.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/Geometry.h"

// Shared ownership the kit's way: created with one reference, remember() adds one, forget()
// drops one and deletes the object with the last. Counting is atomic; deletion happens in the
// thread that drops the last reference.
class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { references.fetch_add(1, std::memory_order_relaxed); }
    void forget() {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    int getNbReference() const { return references.load(std::memory_order_relaxed); }

protected:
    virtual ~CReferenceCounter() = default;

private:
    std::atomic<int> references{1};
};

// The pixels of a bitmap at one scale: 0xAARRGGBB, frames stacked vertically, each frameHeight
// physical rows high. Immutable once made.
struct BitmapPixels {
    int scalePercent = kScaleOne;
    int width = 0;
    int height = 0;
    int frameHeight = 0;         // physical rows of one frame
    int logicalFrameHeight = 0;  // the same frame in frame pixels
    bool alpha = false;          // false: every pixel is opaque
    std::vector<std::uint32_t> argb;

    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Fills out with the pixels of resource id at scalePercent: width x height physical pixels of 4
// bytes (red, green, blue, alpha), rows top to bottom. False when that scale cannot be had.
// Called with the kit's resource lock held, from whichever thread draws first.
using BitmapDecoder = bool (*)(long id, int scalePercent, int& width, int& height, std::vector<unsigned char>& rgba);

// Makes a resource known under id: its size in frame pixels, the frames stacked in it and a
// decoder for its pixels, which runs only when the pixels are first needed. Registering an id
// again replaces the earlier entry (pixels already decoded stay with those who hold them).
// Safe from any thread.
void registerBitmapResource(long id, int width, int height, int frames, BitmapDecoder decoder);
// The same for plain 24-bit pixels at scale 1 (rgb: width * height * 3 bytes, red, green, blue,
// not copied, alive as long as the registration).
void registerBitmapResource(long id, int width, int height, const unsigned char* rgb);

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    enum PixelOrder { kRGB, kBGR };

    // A registered resource; an unknown id gives an empty 0 x 0 bitmap. Decodes nothing.
    explicit CBitmap(long resourceId);
    // Copies width * height pixels of 3 bytes in the given order, rows top to bottom (scale 1).
    CBitmap(int width, int height, const unsigned char* pixels, PixelOrder order = kRGB);
    // Copies width * height pixels of 0xAARRGGBB, with their alpha (scale 1).
    CBitmap(int width, int height, const std::uint32_t* argb);

    long getResourceId() const { return resourceId; }
    // Size in frame pixels, at every scale.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Whether there are pixels to draw (a known resource, or pixels given).
    bool isLoaded() const { return width > 0 && height > 0; }

    // The pixels drawn at scalePercent: those made for it, else the scale-1 pixels (which
    // drawing then enlarges). Decodes on first use; null for an empty bitmap. GUI thread.
    std::shared_ptr<const BitmapPixels> pixelsFor(int scalePercent) const;
    // Decodes the pixels for scalePercent now, so that the first drawing does not wait.
    void prepare(int scalePercent) const { pixelsFor(scalePercent); }

    // Draws the part of the bitmap that starts at source (bitmap coordinates) into dest (frame
    // coordinates), unscaled; parts outside the bitmap stay undrawn.
    void draw(CDrawContext* context, const CRect& dest, const CPoint& source = CPoint());

    // Colour of one pixel at scale 1; black outside the bitmap.
    CColor getPixel(int x, int y) const;

protected:
    ~CBitmap() override = default;

private:
    long resourceId = -1;
    int width = 0;
    int height = 0;
    int frames = 1;
    // Pixels of this bitmap that are no resource, and the last pixels drawn (GUI thread).
    std::shared_ptr<const BitmapPixels> own;
    mutable std::shared_ptr<const BitmapPixels> last;
};

// How many resource images are decoded in the process now (for tests and diagnostics).
int decodedBitmapCount();
