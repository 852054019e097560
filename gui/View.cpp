#include "gui/View.h"

#include <cmath>

#include "gui/Bitmap.h"
#include "gui/DrawContext.h"
#include "gui/Frame.h"
#include "gui/GuiEditor.h"

CView::CView(const CRect& size) : size(size) {}

void CView::setViewSize(const CRect& rect) {
    size = rect;
    setDirty();
}

void CView::draw(CDrawContext*) {}
void CView::mouseDown(CDrawContext*, const CPoint&, long) {}
void CView::mouseMoved(CDrawContext*, const CPoint&, long) {}
void CView::mouseUp(CDrawContext*, const CPoint&, long) {}
bool CView::onWheel(CDrawContext*, const CPoint&, float, long) {
    return false;
}
bool CView::onKeyDown(int, int, long) {
    return false;
}
bool CView::onKeyUp(int, int, long) {
    return false;
}

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
    setBackground(background);
}

CControl::~CControl() {
    if (background) {
        background->forget();
    }
}

void CControl::setBackground(CBitmap* bitmap) {
    if (bitmap) {
        bitmap->remember();
    }
    if (background) {
        background->forget();
    }
    background = bitmap;
    setDirty();
}

static float clampUnit(float v) {
    if (!(v > 0.0f)) {
        return 0.0f;  // also NaN
    }
    return v > 1.0f ? 1.0f : v;
}

void CControl::setValue(float newValue) {
    const float clamped = clampUnit(newValue);
    if (value.exchange(clamped, std::memory_order_acq_rel) != clamped) {
        setDirty();
    }
}

void CControl::bounceValue() {
    setValue(getValue());
}

void CControl::update(CDrawContext* context) {
    if (!context || !isDirty()) {
        return;
    }
    if (CFrame* f = getFrame()) {
        f->drawView(this, context);
    } else {
        takeDirty();
        draw(context);
    }
}

void CControl::beginEdit() {
    if (CFrame* f = getFrame()) {
        if (GuiEditor* editor = f->getEditor()) {
            editor->beginEdit(tag);
        }
    }
}

void CControl::endEdit() {
    if (CFrame* f = getFrame()) {
        if (GuiEditor* editor = f->getEditor()) {
            editor->endEdit(tag);
        }
    }
}

bool CControl::changeValue(CDrawContext* context, float newValue) {
    const float before = getValue();
    setValue(newValue);
    if (getValue() == before) {
        return false;
    }
    if (listener) {
        listener->valueChanged(context, this);
    }
    return true;
}

bool CControl::checkDefaultValue(CDrawContext* context, long buttons) {
    if ((buttons & (kLButton | kControl)) != (kLButton | kControl)) {
        return false;
    }
    beginEdit();
    changeValue(context, defaultValue);
    endEdit();
    return true;
}

int CControl::frameIndexFor(int frames) const {
    if (frames < 2) {
        return 0;
    }
    return static_cast<int>(std::lround(getValue() * static_cast<float>(frames - 1)));
}
