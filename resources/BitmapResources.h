// The editor's bitmaps, compiled into the plug-in and found by their resource id, each drawn at
// every scale the editor uses. The pixels are stored compressed and decoded only when an editor
// first shows them.
#pragma once

#include <cstddef>
#include <vector>

namespace vnx {

// One scale of a bitmap: width x height physical pixels, compressed.
struct BitmapImage {
    int scalePercent;
    int width;
    int height;
    const unsigned char* data;  // alive for the program's life
    std::size_t size;
};

// A bitmap in frame pixels; several frames stack vertically, frame 0 on top, each
// height / frames rows high (at scale s: ceil(that * s) rows).
struct BitmapResource {
    int id;
    int width;
    int height;
    int frames;
    BitmapImage images[3];  // scales 100, 150 and 200
};

// The bitmap with this resource id, or nullptr when there is none.
const BitmapResource* findBitmapResource(int id);
// Its image at a scale, or nullptr.
const BitmapImage* findBitmapImage(int id, int scalePercent);

// The image's pixels as 24-bit RGB rows (red, green, blue bytes), top to bottom, no padding:
// width * height * 3 bytes. False for damaged data. Any thread.
bool decodeBitmapImage(const BitmapImage& image, std::vector<unsigned char>& rgb);

}  // namespace vnx
