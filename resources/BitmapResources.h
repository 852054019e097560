// The editor's bitmaps, compiled into the plug-in and found by their resource id.
#pragma once

namespace vnx {

// 24-bit RGB rows (red, green, blue bytes), top to bottom, no padding; a bitmap of several
// frames stacks them vertically, frame 0 on top, each height / frames rows high.
struct BitmapResource {
    int id;
    int width;
    int height;
    const unsigned char* rgb;  // width * height * 3 bytes, alive for the program's life
};

// The bitmap with this resource id, or nullptr when there is none.
const BitmapResource* findBitmapResource(int id);

}  // namespace vnx
