// Helpers shared by the GUI kit's tests: solid-colour frame strips and a recording listener.
#pragma once

#include <vector>

#include "gui/Vstgui.h"

// A bitmap of frames stacked vertically, each width x frameHeight pixels of one colour.
inline CBitmap* makeFrameStrip(int width, int frameHeight, const std::vector<CColor>& colors) {
    std::vector<unsigned char> rgb;
    for (const CColor& c : colors)
        for (int i = 0; i < width * frameHeight; ++i) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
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
        for (const Call& c : calls) v.push_back(c.value);
        return v;
    }
};

// An editor that records the gestures its controls report.
struct RecordingEditor : AEffGUIEditor {
    std::vector<int> gestures;  // +tag for beginEdit, -tag - 1000 for endEdit
    RecordingEditor() : AEffGUIEditor(nullptr) {}
    void beginEdit(VstInt32 index) override { gestures.push_back(index); }
    void endEdit(VstInt32 index) override { gestures.push_back(-index - 1000); }
};
