// The bitmap controls: knobs, switches, sliders and buttons. Their bitmaps hold the frames of a
// control stacked vertically, frame 0 at the top.
#pragma once

#include "gui/View.h"

// A knob drawn as one of subPixmaps frames: frame = value * (subPixmaps - 1), rounded.
// Dragging up raises the value; kDragPixels pixels cover the whole range, ten times as many
// with Shift held. Each wheel notch adds getWheelInc() (a tenth of it with Shift).
// Ctrl with the left button restores the default value.
class CAnimKnob : public CControl {
public:
    static constexpr int kDragPixels = 200;

    CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint());

    int getFrameIndex() const { return frameIndexFor(subPixmaps); }
    int getSubPixmaps() const { return subPixmaps; }
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance, long buttons) override;

private:
    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
    float wheelInc = 0.1f;
    bool dragging = false;
    int lastY = 0;
    // The value the drag has reached, unclamped inside 0..1 steps so that fine moves add up.
    float dragValue = 0.0f;
};

// maxPositions zones of equal width side by side in the rectangle; pressing or dragging over
// zone n sets the value n / (maxPositions - 1). The frame shown is getFrameIndex(): value *
// (subPixmaps - 1), rounded, unless a subclass pictures its values otherwise. Ctrl with the left
// button restores the default value.
class CHorizontalSwitch : public CControl {
public:
    CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
                      int maxPositions, CBitmap* background, const CPoint& offset = CPoint());

    // The zone under frame x coordinate x, clamped to 0..maxPositions - 1.
    int positionAt(int x) const;
    float valueOfPosition(int position) const;
    virtual int getFrameIndex() const { return frameIndexFor(subPixmaps); }

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;

private:
    int subPixmaps;
    int heightOfOneImage;
    int maxPositions;
    CPoint offset;
    bool tracking = false;
};

// A handle bitmap moving horizontally over a track bitmap. minPos and maxPos are the frame x
// coordinates of the handle's left edge at the ends of the range; with kLeft the value is 0
// at minPos and 1 at maxPos, with kRight the other way round. A press on the handle drags it
// from where it was grabbed; a press elsewhere on the track moves the handle's middle under
// the pointer first (with setFreeClick(true) the handle never jumps and the drag is relative).
// Ctrl with the left button restores the default value.
class CHorizontalSlider : public CControl {
public:
    enum Style { kLeft = 1, kRight = 2 };

    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, int minPos, int maxPos, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(), int style = kLeft);
    ~CHorizontalSlider() override;

    // Where the handle is drawn: offsetHandle.x is added to the handle's x, offsetHandle.y is
    // the handle's top relative to the rectangle's top.
    void setOffsetHandle(const CPoint& where);
    void setFreeClick(bool freeClick) { this->freeClick = freeClick; }
    bool getFreeClick() const { return freeClick; }

    // Frame x of the handle's left edge for the current value.
    int getHandleLeft() const;
    // The value that puts the handle's left edge at frame x coordinate handleLeft, clamped.
    float valueForHandleLeft(int handleLeft) const;
    int getHandleWidth() const;

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;

private:
    int minPos;
    int maxPos;
    CBitmap* handle;
    CPoint offset;
    CPoint offsetHandle;
    int style;
    bool freeClick = true;
    bool dragging = false;
    int grabOffset = 0;  // pointer x minus the handle's left edge while dragging
    int grabX = 0;       // free click: where the drag started, and the value then
    float grabValue = 0.0f;
};

// Two frames of the rectangle's height: frame 0 for value 0, frame 1 for value 1. Each press
// of the left button toggles the value.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);

    long getStyle() const { return style; }

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;

private:
    long style;
};

// Two frames: frame 1 while pressed (value 1), frame 0 otherwise (value 0). While the left
// button is held, leaving the rectangle releases (0) and coming back presses again (1); each
// change is reported to the listener.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;

private:
    int heightOfOneImage;
    CPoint offset;
    bool tracking = false;
};
