// Views and controls of the kit. A view draws itself into its rectangle (frame coordinates) and
// receives the mouse while the frame routes it there. Threads: everything runs on the host's GUI
// thread (the one calling effEditOpen/Idle/Close) except setDirty and CControl::setValue, which
// may also come from the audio thread and therefore only store atomics.
#pragma once

#include <atomic>

#include "gui/Geometry.h"

class CDrawContext;
class CFrame;
class CBitmap;

// Mouse buttons and modifier keys, or-ed together in the buttons argument of the mouse calls.
enum CButton {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
};

// Virtual keys, numbered like the VST 2 host's virtual keys (effEditKeyDown's value), so that
// keys the host forwards need no translation. Keys with a character come as that character
// with virtual key 0.
enum VirtualKey {
    kVKeyNone = 0,
    kVKeyBack = 1,
    kVKeyTab = 2,
    kVKeyReturn = 4,
    kVKeyEscape = 6,
    kVKeySpace = 7,
    kVKeyEnd = 9,
    kVKeyHome = 10,
    kVKeyLeft = 11,
    kVKeyUp = 12,
    kVKeyRight = 13,
    kVKeyDown = 14,
    kVKeyEnter = 19,
    kVKeyDelete = 22,
};

class CView {
public:
    explicit CView(const CRect& size);
    virtual ~CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    const CRect& getViewSize() const { return size; }
    void getViewSize(CRect& rect) const { rect = size; }
    virtual void setViewSize(const CRect& rect);

    // Any thread: asks the frame to redraw this view at its next idle.
    void setDirty(bool dirty = true) { dirtyFlag.store(dirty, std::memory_order_release); }
    bool isDirty() const { return dirtyFlag.load(std::memory_order_acquire); }
    // Clears the dirty flag and tells whether it was set, in one step, so that a setDirty from
    // another thread during the following redraw is not lost.
    bool takeDirty() { return dirtyFlag.exchange(false, std::memory_order_acq_rel); }

    // Draws the view into its rectangle; the frame has already clipped to it and painted the
    // background under it.
    virtual void draw(CDrawContext* context);

    // Mouse, in frame coordinates. After mouseDown the view receives every mouseMoved and the
    // mouseUp of that press, even outside its rectangle. context may be null (no window).
    virtual void mouseDown(CDrawContext* context, const CPoint& where, long buttons);
    virtual void mouseMoved(CDrawContext* context, const CPoint& where, long buttons);
    virtual void mouseUp(CDrawContext* context, const CPoint& where, long buttons);
    // distance: wheel notches, positive away from the user. Answers whether it used the wheel.
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance, long buttons);

    // Keys reach only the frame's focus view; answers whether the key was used.
    virtual bool onKeyDown(int character, int virtualKey, long modifiers);
    virtual bool onKeyUp(int character, int virtualKey, long modifiers);
    // The frame takes the keyboard focus away (a click elsewhere, the window closing).
    virtual void looseFocus() {}

    void setFrame(CFrame* newFrame) { frame = newFrame; }
    CFrame* getFrame() const { return frame; }

protected:
    CRect size;

private:
    std::atomic<bool> dirtyFlag{true};
    CFrame* frame = nullptr;
};

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // A control's value changed through the mouse or the keyboard (GUI thread). context is the
    // frame's drawing context, for control->update(context); it may be null.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};

// A view with a value 0..1, a tag, a listener and an optional bitmap (remembered while held).
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = -1, CBitmap* background = nullptr);
    ~CControl() override;

    // Any thread: stores value clamped to 0..1 (NaN gives 0) and marks the control dirty when it
    // changed. Never calls the listener.
    virtual void setValue(float value);
    float getValue() const { return value.load(std::memory_order_acquire); }
    void setDefaultValue(float value) { defaultValue = value; }
    float getDefaultValue() const { return defaultValue; }
    // Clamps the stored value to 0..1 again (for subclasses that computed it unclamped).
    void bounceValue();

    void setTag(long newTag) { tag = newTag; }
    long getTag() const { return tag; }
    void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }

    CBitmap* getBackground() const { return background; }
    void setBackground(CBitmap* bitmap);

    // Redraws the control now if it is dirty (through the frame, which paints the background
    // under it and shows the result at its next idle). Does nothing without a context.
    virtual void update(CDrawContext* context);

    // A gesture of the user starts or ends: passed to the frame's editor
    // (GuiEditor::beginEdit/endEdit with the tag) so that the host can group automation.
    virtual void beginEdit();
    virtual void endEdit();

protected:
    // Sets the value and calls the listener when it changed (answers whether it did).
    bool changeValue(CDrawContext* context, float newValue);
    // Ctrl with the left button: the default value, in a gesture of its own. Answers whether
    // the click was such a request.
    bool checkDefaultValue(CDrawContext* context, long buttons);
    // Frame index for value on a bitmap of frames frames: value * (frames - 1), rounded.
    int frameIndexFor(int frames) const;

    CControlListener* listener;
    long tag;
    CBitmap* background = nullptr;

private:
    std::atomic<float> value{0.0f};
    float defaultValue = 0.5f;
};
