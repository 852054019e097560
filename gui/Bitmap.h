// Reference-counted 24-bit images. A bitmap lives in memory only (a cairo image surface), so
// loading and drawing one never touches an X server.
#pragma once

#include <atomic>

#include "gui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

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

// Makes pixel data known under a resource id, for CBitmap(resourceId) to load. rgb holds
// width * height pixels of 3 bytes (red, green, blue), rows top to bottom without padding; it is
// not copied and must outlive every later load (the plug-in's compiled-in artwork). Registering
// an id again replaces the earlier entry. Safe from any thread.
void registerBitmapResource(long id, int width, int height, const unsigned char* rgb);

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    enum PixelOrder { kRGB, kBGR };

    // Loads a copy of the registered resource; an unknown id gives an empty 0 x 0 bitmap.
    explicit CBitmap(long resourceId);
    // Copies width * height pixels of 3 bytes in the given order, rows top to bottom.
    CBitmap(int width, int height, const unsigned char* pixels, PixelOrder order = kRGB);

    long getResourceId() const { return resourceId; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }

    // Draws the part of the bitmap that starts at source (bitmap coordinates) into dest (frame
    // coordinates), unscaled; parts outside the bitmap stay undrawn.
    void draw(CDrawContext* context, const CRect& dest, const CPoint& source = CPoint());

    // Colour of one pixel; black outside the bitmap.
    CColor getPixel(int x, int y) const;
    cairo_surface_t* getSurface() const { return surface; }

protected:
    ~CBitmap() override;

private:
    void load(int width, int height, const unsigned char* pixels, PixelOrder order);

    long resourceId = -1;
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;
};
