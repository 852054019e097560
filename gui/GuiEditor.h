// Base of an editor built with the kit: the host's AEffEditor side (rectangle, open, close,
// idle, keys) over a CFrame that the derived editor creates in its open() and deletes in its
// close(). All calls come from the host's GUI thread except postUpdate(), which any thread may
// call, and setParameter(), which runs in whatever thread sets the parameter.
#pragma once

#include <atomic>

#include "vst/AEffEditor.h"

class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // Points *rect at the editor's rectangle in physical pixels: rect at the scale (valid before
    // the first open); always answers true.
    bool getRect(ERect** rect) override;
    // The scale the frame is drawn at, in percent (100, 150, 200).
    int getScale() const { return scale; }
    // Records the parent window (an XID) and posts an update. Answers false, changing nothing,
    // when ptr is null or no X display can be opened. An editor that is already open is closed
    // first (through the virtual close()), so a second open without close does no harm.
    // Derived editors call this first and create their frame when it answers true.
    bool open(void* ptr) override;
    // Deletes a frame the derived editor left behind and forgets the parent window.
    void close() override;
    // Lets the frame handle its pending events and redraw; nothing while closed.
    void idle() override;

    // A parameter changed (index, value 0..1): the plug-in calls this after applying it. Empty
    // here; derived editors refresh their controls.
    virtual void setParameter(VstInt32 index, float value);
    // A control's gesture starts or ends (see CControl::beginEdit); empty here.
    virtual void beginEdit(VstInt32 index);
    virtual void endEdit(VstInt32 index);
    // The user pressed a mouse button, turned the wheel or pressed a key in the editor (in the
    // frame's window, or a key the host forwarded), before any view handles it. GUI thread;
    // empty here.
    virtual void onUserInput();

    // Any thread: asks for a redraw at the next idle. Only stores a flag.
    void postUpdate() { updateRequested.store(true, std::memory_order_release); }
    bool isUpdatePosted() const { return updateRequested.load(std::memory_order_acquire); }

    // Keys the host forwards: handed to the text field being edited; answers true only then.
    bool onKeyDown(VstInt32 character, VstIntPtr virtualKey, float modifiers) override;
    bool onKeyUp(VstInt32 character, VstIntPtr virtualKey, float modifiers) override;

    CFrame* getFrame() const { return frame; }
    AudioEffect* getEffect() const { return effect; }

protected:
    ERect rect{};  // frame pixels
    int scale = 100;
    CFrame* frame = nullptr;

private:
    ERect scaledRect{};
    std::atomic<bool> updateRequested{false};
};
