// The editor's bitmaps: one row per resource, with its id, size, frame layout and the kind of
// drawing that makes it. Frames are stacked vertically, frame 0 on top; a knob's frames run from
// the minimum to the maximum position.
#pragma once

#include <array>
#include <cstdint>

#include "resources/PanelLayout.h"

namespace vnx::artwork {

enum class Kind {
    Panel,           // the background with sections, labels, scales, name and maker mark
    Knob,            // 80 positions, coloured value ring
    WaveformSwitch,  // yellow knob and a window with sine, pulse, saw, square
    SliderTrack,
    SliderHandle,
    Lamp,              // frame 0 off, frame 1 lit
    ModeButton,        // frame 0 up-arrow lit, frame 1 down-arrow lit
    FilterTypeButton,  // frame 0 LOW lit, frame 1 HIGH lit
    ArrowLeft,         // frame 0 normal, frame 1 pressed
    ArrowRight,
    TextButton,       // the caption in `text`; frame 0 normal, frame 1 pressed
    GeneratorButton,  // the slot number in `text`; frame 0 normal, frame 1 pressed
};

// Colours as 0xRRGGBB.
constexpr uint32_t kRingGrey = 0xb9bfc8;
constexpr uint32_t kRingYellow = 0xf4c430;
constexpr uint32_t kRingRed = 0xe8483b;
constexpr uint32_t kRingBlue = 0x3b92ec;

struct BitmapSpec {
    int id;
    int width;
    int height;  // of the whole bitmap, all frames
    int frames;
    Kind kind;
    uint32_t colour = 0;         // ring or lamp colour
    const char* text = nullptr;  // caption or number
    int frameHeight() const { return height / frames; }
};

inline constexpr std::array kBitmaps{
    BitmapSpec{kBackgroundBitmap, kPanelWidth, kPanelHeight, 1, Kind::Panel},
    BitmapSpec{238, 24, 1920, 80, Kind::Knob, kRingGrey},
    BitmapSpec{239, 24, 1920, 80, Kind::Knob, kRingYellow},
    BitmapSpec{240, 32, 2560, 80, Kind::Knob, kRingRed},
    BitmapSpec{241, 20, 1600, 80, Kind::Knob, kRingGrey},
    BitmapSpec{242, 32, 2560, 80, Kind::Knob, kRingBlue},
    BitmapSpec{243, 67, 128, 4, Kind::WaveformSwitch, kRingYellow},
    BitmapSpec{244, 32, 2560, 80, Kind::Knob, kRingGrey},
    BitmapSpec{245, 24, 1920, 80, Kind::Knob, kRingRed},
    BitmapSpec{246, 227, 20, 1, Kind::SliderTrack},
    BitmapSpec{247, 13, 20, 1, Kind::SliderHandle},
    BitmapSpec{248, 12, 18, 2, Kind::Lamp, 0xff3b2f},
    BitmapSpec{268, 26, 66, 2, Kind::ModeButton},
    BitmapSpec{269, 50, 24, 2, Kind::FilterTypeButton},
    BitmapSpec{270, 12, 20, 2, Kind::Lamp, 0x3aa0ff},
    BitmapSpec{230, 15, 30, 2, Kind::ArrowLeft},
    BitmapSpec{231, 15, 30, 2, Kind::ArrowRight},
    BitmapSpec{232, 31, 30, 2, Kind::TextButton, 0, "PATCH"},
    BitmapSpec{235, 31, 30, 2, Kind::TextButton, 0, "BANK"},
    BitmapSpec{266, 57, 22, 2, Kind::TextButton, 0, "ADD"},
    BitmapSpec{267, 58, 22, 2, Kind::TextButton, 0, "POPUL8"},
    BitmapSpec{249, 58, 22, 2, Kind::TextButton, 0, "xPOPUL8"},
    BitmapSpec{264, 30, 24, 2, Kind::GeneratorButton, 0, "1"},
    BitmapSpec{257, 30, 24, 2, Kind::GeneratorButton, 0, "2"},
    BitmapSpec{258, 30, 24, 2, Kind::GeneratorButton, 0, "3"},
    BitmapSpec{259, 30, 24, 2, Kind::GeneratorButton, 0, "4"},
    BitmapSpec{260, 30, 24, 2, Kind::GeneratorButton, 0, "5"},
    BitmapSpec{261, 30, 24, 2, Kind::GeneratorButton, 0, "6"},
    BitmapSpec{262, 30, 24, 2, Kind::GeneratorButton, 0, "7"},
    BitmapSpec{263, 30, 24, 2, Kind::GeneratorButton, 0, "8"},
    BitmapSpec{265, 30, 24, 2, Kind::GeneratorButton, 0, "9"},
    BitmapSpec{250, 30, 24, 2, Kind::GeneratorButton, 0, "10"},
    BitmapSpec{251, 30, 24, 2, Kind::GeneratorButton, 0, "11"},
    BitmapSpec{252, 30, 24, 2, Kind::GeneratorButton, 0, "12"},
    BitmapSpec{253, 30, 24, 2, Kind::GeneratorButton, 0, "13"},
    BitmapSpec{254, 30, 24, 2, Kind::GeneratorButton, 0, "14"},
    BitmapSpec{255, 30, 24, 2, Kind::GeneratorButton, 0, "15"},
    BitmapSpec{256, 30, 24, 2, Kind::GeneratorButton, 0, "16"},
};

}  // namespace vnx::artwork
