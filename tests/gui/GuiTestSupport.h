// Helpers shared by the GUI kit's tests: solid-colour frame strips, a font of boxes and a
// recording listener.
#pragma once

#include <vector>

#include "gui/Font.h"
#include "gui/Vstgui.h"

// A font whose every glyph is a solid box, so that text can be found to the pixel: each
// character advances kTestAdvance pixels (a space kTestSpace, the ellipsis kTestEllipsis) and
// covers columns 1..kTestAdvance-2 of its advance from kTestAscent above the baseline down to
// it. Registered for every size at scales 1 and 2 (twice the pixels).
constexpr int kTestAdvance = 6, kTestSpace = 3, kTestEllipsis = 9, kTestAscent = 7, kTestDescent = 2;
inline void registerBoxFont() {
    static const std::vector<unsigned char> coverage(64 * 64, 255);
    for (int scale : {100, 200}) {
        const int k = scale / 100;
        GlyphAtlas atlas;
        atlas.pixelSize = 12;
        atlas.scalePercent = scale;
        atlas.ascent = kTestAscent * k;
        atlas.descent = kTestDescent * k;
        for (int g = 0; g < GlyphAtlas::kGlyphs; ++g) {
            const int advance = (g == 0                            ? kTestSpace
                                 : g == GlyphAtlas::kEllipsisGlyph ? kTestEllipsis
                                                                   : kTestAdvance) *
                                k;
            const int width = g == 0 ? 0 : advance - 2 * k;
            atlas.glyphs[g] = GlyphMetrics{static_cast<std::int16_t>(advance),
                                           static_cast<std::int16_t>(k),
                                           static_cast<std::int16_t>(kTestAscent * k),
                                           static_cast<std::int16_t>(width),
                                           static_cast<std::int16_t>(g == 0 ? 0 : kTestAscent * k),
                                           0};
        }
        atlas.coverage = coverage.data();
        registerGlyphAtlas(atlas);
    }
}

// A bitmap of frames stacked vertically, each width x frameHeight pixels of one colour.
inline CBitmap* makeFrameStrip(int width, int frameHeight, const std::vector<CColor>& colors) {
    std::vector<unsigned char> rgb;
    for (const CColor& c : colors)
        for (int i = 0; i < width * frameHeight; ++i)
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return new CBitmap(width, frameHeight * static_cast<int>(colors.size()), rgb.data());
}

// Owns a bitmap reference for the length of a test.
struct BitmapRef {
    CBitmap* bitmap;
    explicit BitmapRef(CBitmap* bitmap) : bitmap(bitmap) {}
    ~BitmapRef() { bitmap->forget(); }
    BitmapRef(const BitmapRef&) = delete;
    BitmapRef& operator=(const BitmapRef&) = delete;
    CBitmap* get() const { return bitmap; }
};

struct RecordingListener : CControlListener {
    struct Call {
        long tag;
        float value;
    };
    std::vector<Call> calls;
    void valueChanged(CDrawContext* context, CControl* control) override {
        calls.push_back({control->getTag(), control->getValue()});
        control->update(context);
    }
    std::vector<float> values() const {
        std::vector<float> v;
        for (const Call& c : calls)
            v.push_back(c.value);
        return v;
    }
};

// An editor that records the gestures its controls report.
struct RecordingEditor : GuiEditor {
    std::vector<int> gestures;  // +tag for beginEdit, -tag - 1000 for endEdit
    RecordingEditor() : GuiEditor() {}
    void beginEdit(long tag) override { gestures.push_back(static_cast<int>(tag)); }
    void endEdit(long tag) override { gestures.push_back(static_cast<int>(-tag - 1000)); }
};
