/*
 * Turns mouse and wheel input into control values from 0 to 1 and draws the bitmap frame or handle
 * position that pictures the current value. A press opens an edit with beginEdit, moves pass new
 * values to changeValue, and the release closes the edit with endEdit; the wheel and the toggle
 * button do all of this in one call. The dragging and tracking flags, set by an accepted press,
 * make stray moves and releases do nothing, so endEdit follows an earlier beginEdit. Drawing works
 * from the stored value and changes no state.
 */
#include "gui/Controls.h"

#include <algorithm>
#include <cmath>

#include "gui/Bitmap.h"
#include "gui/DrawContext.h"

// Draws frame `index` of a bitmap of frames `frameHeight` pixels high into rect.
static void drawFrame(CDrawContext* context, CBitmap* bitmap, const CRect& rect, const CPoint& offset, int index,
                      int frameHeight) {
    if (context && bitmap) {
        // Moving the source down by whole frames selects the picture: with frames 40 pixels high,
        // index 3 starts 120 rows below offset.y.
        context->drawBitmap(*bitmap, rect, CPoint(offset.x, offset.y + index * frameHeight));
    }
}

// ---------------------------------------------------------------------------------------------

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
                     CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CAnimKnob::draw(CDrawContext* context) {
    drawFrame(context, background, size, offset, getFrameIndex(), heightOfOneImage);
}

void CAnimKnob::mouseDown(CDrawContext* context, const CPoint& where, long buttons) {
    // A press that checkDefaultValue handles starts no drag, so the moves and the release that
    // follow it are ignored.
    if (!(buttons & kLButton) || checkDefaultValue(context, buttons)) {
        return;
    }
    dragging = true;
    lastY = where.y;
    // The drag adds up in its own float, starting from the present value, so the press alone
    // changes nothing.
    dragValue = getValue();
    beginEdit();
}

void CAnimKnob::mouseMoved(CDrawContext* context, const CPoint& where, long buttons) {
    if (!dragging) {
        return;
    }
    // At the normal rate 50 pixels upwards add 0.25 to the value; with Shift they add 0.025.
    const float range = (buttons & kShift) ? kDragPixels * 10.0f : static_cast<float>(kDragPixels);
    // Re-anchored at every move, so pressing or releasing Shift mid-drag changes only the rate.
    dragValue = std::clamp(dragValue + static_cast<float>(lastY - where.y) / range, 0.0f, 1.0f);
    // The sum was clamped above, so travel beyond an end is forgotten and turning back changes the
    // value at once.
    lastY = where.y;
    changeValue(context, dragValue);
}

void CAnimKnob::mouseUp(CDrawContext*, const CPoint&, long) {
    if (!dragging) {
        return;
    }
    dragging = false;
    endEdit();
}

bool CAnimKnob::onWheel(CDrawContext* context, const CPoint&, float distance, long buttons) {
    const float step = (buttons & kShift) ? wheelInc / 10.0f : wheelInc;
    // A wheel event has no release after it, so each one is a complete edit of its own.
    beginEdit();
    changeValue(context, getValue() + distance * step);
    endEdit();
    return true;
}

// ---------------------------------------------------------------------------------------------

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                                     int heightOfOneImage, int maxPositions, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      maxPositions(std::max(maxPositions, 1)),
      offset(offset) {}

int CHorizontalSwitch::positionAt(int x) const {
    // An empty rectangle has no zones, and the division below needs a width.
    if (size.width() <= 0) {
        return 0;
    }
    // Multiplying before dividing keeps the zones even: with left 10, width 90 and 3 positions, x
    // 45 gives 35 * 3 / 90 = 1.
    const int position = (x - size.left) * maxPositions / size.width();
    // A drag may leave the rectangle: beyond the right edge the last zone stays selected, beyond
    // the left edge zone 0.
    return std::clamp(x < size.left ? 0 : position, 0, maxPositions - 1);
}

float CHorizontalSwitch::valueOfPosition(int position) const {
    // A single position would make the divisor below zero.
    if (maxPositions < 2) {
        return 0.0f;
    }
    // The outer zones give exactly 0 and 1; 4 positions give 0, 1/3, 2/3 and 1.
    return static_cast<float>(position) / static_cast<float>(maxPositions - 1);
}

void CHorizontalSwitch::draw(CDrawContext* context) {
    drawFrame(context, background, size, offset, getFrameIndex(), heightOfOneImage);
}

void CHorizontalSwitch::mouseDown(CDrawContext* context, const CPoint& where, long buttons) {
    if (!(buttons & kLButton) || checkDefaultValue(context, buttons)) {
        return;
    }
    tracking = true;
    beginEdit();
    // The value depends only on where the pointer is, so no starting point is stored and
    // mouseMoved repeats the same calculation.
    changeValue(context, valueOfPosition(positionAt(where.x)));
}

void CHorizontalSwitch::mouseMoved(CDrawContext* context, const CPoint& where, long) {
    if (tracking) {
        changeValue(context, valueOfPosition(positionAt(where.x)));
    }
}

void CHorizontalSwitch::mouseUp(CDrawContext*, const CPoint&, long) {
    if (!tracking) {
        return;
    }
    tracking = false;
    endEdit();
}

// ---------------------------------------------------------------------------------------------

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, int minPos, int maxPos,
                                     CBitmap* handle, CBitmap* background, const CPoint& offset, int style)
    : CControl(size, listener, tag, background),
      minPos(minPos),
      maxPos(maxPos),
      handle(handle),
      offset(offset),
      style(style) {
    // The slider takes its own reference, given back in the destructor, so the caller may drop its
    // own after construction.
    if (handle) {
        handle->remember();
    }
}

CHorizontalSlider::~CHorizontalSlider() {
    if (handle) {
        handle->forget();
    }
}

void CHorizontalSlider::setOffsetHandle(const CPoint& where) {
    offsetHandle = where;
    setDirty();
}

int CHorizontalSlider::getHandleWidth() const {
    return handle ? handle->getWidth() : 0;
}

int CHorizontalSlider::getHandleLeft() const {
    // With minPos 10, maxPos 110 and value 0.25 the edge lies at 35, or at 85 with kRight, before
    // offsetHandle.x is added.
    const float v = (style & kRight) ? 1.0f - getValue() : getValue();
    return minPos + static_cast<int>(std::lround(v * static_cast<float>(maxPos - minPos))) + offsetHandle.x;
}

// The inverse of getHandleLeft, apart from its rounding to whole pixels; a change to the offset or
// direction in one must be made in the other.
float CHorizontalSlider::valueForHandleLeft(int handleLeft) const {
    // A handle without travel has no distance to divide by, so its value is 0 in either style.
    if (maxPos == minPos) {
        return 0.0f;
    }
    const float v = std::clamp(
        static_cast<float>(handleLeft - offsetHandle.x - minPos) / static_cast<float>(maxPos - minPos), 0.0f, 1.0f);
    return (style & kRight) ? 1.0f - v : v;
}

void CHorizontalSlider::draw(CDrawContext* context) {
    if (!context) {
        return;
    }
    if (background) {
        context->drawBitmap(*background, size, offset);
    }
    if (handle) {
        const int top = size.top + offsetHandle.y;
        const int left = getHandleLeft();
        context->drawBitmap(*handle, CRect(left, top, left + handle->getWidth(), top + handle->getHeight()));
    }
}

void CHorizontalSlider::mouseDown(CDrawContext* context, const CPoint& where, long buttons) {
    if (!(buttons & kLButton) || checkDefaultValue(context, buttons)) {
        return;
    }
    dragging = true;
    beginEdit();
    // A free click only records the pointer and the value; mouseMoved then adds the distance
    // travelled to that value.
    if (freeClick) {
        grabX = where.x;
        grabValue = getValue();
        return;
    }
    const int left = getHandleLeft();
    if (where.x >= left && where.x < left + getHandleWidth()) {
        // Keeping the pointer's distance from the handle's edge stops the handle from jumping at
        // the first move.
        grabOffset = where.x - left;
    } else {
        // For a handle 20 pixels wide, a press at x 60 puts the left edge at 50, and the drag goes
        // on from the handle's middle.
        grabOffset = getHandleWidth() / 2;
        changeValue(context, valueForHandleLeft(where.x - grabOffset));
    }
}

void CHorizontalSlider::mouseMoved(CDrawContext* context, const CPoint& where, long) {
    if (!dragging) {
        return;
    }
    if (freeClick) {
        const float span = static_cast<float>(maxPos - minPos);
        if (span == 0.0f) {
            return;
        }
        // Measured from the press, not from the last move, so returning to grabX restores
        // grabValue even after the pointer went past an end.
        const float delta = static_cast<float>(where.x - grabX) / span;
        changeValue(context, std::clamp(grabValue + ((style & kRight) ? -delta : delta), 0.0f, 1.0f));
    } else {
        changeValue(context, valueForHandleLeft(where.x - grabOffset));
    }
}

void CHorizontalSlider::mouseUp(CDrawContext*, const CPoint&, long) {
    if (!dragging) {
        return;
    }
    dragging = false;
    endEdit();
}

// ---------------------------------------------------------------------------------------------

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style)
    : CControl(size, listener, tag, background), style(style) {}

void COnOffButton::draw(CDrawContext* context) {
    // The rectangle's height serves as the frame height, so the bitmap's frames must be as tall as
    // the control.
    drawFrame(context, background, size, CPoint(), getValue() > 0.5f ? 1 : 0, size.height());
}

void COnOffButton::mouseDown(CDrawContext* context, const CPoint&, long buttons) {
    if (!(buttons & kLButton)) {
        return;
    }
    beginEdit();
    // Values between the ends count as on above 0.5: 0.7 goes to 0, and 0.5 goes to 1.
    changeValue(context, getValue() > 0.5f ? 0.0f : 1.0f);
    endEdit();
}

// ---------------------------------------------------------------------------------------------

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset) {}

void CKickButton::draw(CDrawContext* context) {
    drawFrame(context, background, size, offset, getValue() > 0.5f ? 1 : 0, heightOfOneImage);
}

void CKickButton::mouseDown(CDrawContext* context, const CPoint&, long buttons) {
    if (!(buttons & kLButton)) {
        return;
    }
    tracking = true;
    beginEdit();
    changeValue(context, 1.0f);
}

void CKickButton::mouseMoved(CDrawContext* context, const CPoint& where, long) {
    if (tracking) {
        // Leaving the rectangle changes the value but keeps tracking set, so coming back belongs
        // to the same edit.
        changeValue(context, size.pointInside(where) ? 1.0f : 0.0f);
    }
}

void CKickButton::mouseUp(CDrawContext* context, const CPoint&, long) {
    if (!tracking) {
        return;
    }
    tracking = false;
    // The return to 0 comes before endEdit so that it falls inside the edit the press opened.
    changeValue(context, 0.0f);
    endEdit();
}
