// Geometry of the waveform panel that sits above the spectrogram. Shared with the tests so
// they can look at the right pixels.
#pragma once

#include <algorithm>

namespace vnx::picture {

constexpr int kPanelHeight = 240;   // px, the waveform panel; the spectrogram starts below it
constexpr int kCaptionHeight = 24;  // px, strip at the top of the panel holding the caption
constexpr int kMargin = 8;          // px around the lanes

struct Box {
    int x, y, width, height;
};

// Side margins only when the picture is wide enough to spare them.
constexpr int sideMargin(int pictureWidth) {
    return pictureWidth >= 8 * kMargin ? kMargin : 0;
}

// One pixel column of waveform per pixel of lane width.
constexpr int waveformColumns(int pictureWidth) {
    return std::max(1, pictureWidth - 2 * sideMargin(pictureWidth));
}

// Lane `lane` of `lanes`, stacked top to bottom (channel 0, the left channel, on top).
constexpr Box laneBox(int pictureWidth, int lane, int lanes) {
    const int gap = lanes > 4 ? 2 : 6;
    const int top = kCaptionHeight;
    const int room = kPanelHeight - kMargin - top;
    const int height = std::max(1, (room - gap * (lanes - 1)) / lanes);
    return {sideMargin(pictureWidth), top + lane * (height + gap), waveformColumns(pictureWidth), height};
}

}  // namespace vnx::picture
