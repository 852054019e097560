#include "gui/Frame.h"

#include <algorithm>

#include "gui/Bitmap.h"
#include "gui/DrawContext.h"
#include "gui/GuiEditor.h"
#include "gui/ValueTip.h"

CFrame::CFrame(const CRect& size, void* systemWindow, GuiEditor* editor, int scalePercent)
    : CView(size),
      editor(editor),
      parent(systemWindow),
      scale(scalePercent > 0 ? scalePercent : kScaleOne),
      backBuffer(std::max(scaledCoordinate(size.width(), scale), 1),
                 std::max(scaledCoordinate(size.height(), scale), 1)),
      context(std::make_unique<CDrawContext>(backBuffer, scale)),
      tip(std::make_unique<CValueTip>()) {
    if (systemWindow) {
        window = PlatformWindow::create(systemWindow, scaledRect(size, scale));
        if (window) {
            setDirty();
            damaged = CRect(0, 0, backBuffer.width, backBuffer.height);
        }
    }
}

CFrame::~CFrame() {
    close();
    removeAll(true);
    if (background) {
        background->forget();
    }
}

void CFrame::close() {
    // No looseFocus here: a field being edited must not call its listener while the editor
    // is closing. What was typed is dropped.
    focusView = nullptr;
    mouseView = nullptr;
    window.reset();
}

CPoint CFrame::toFrame(const CPoint& p) const {
    return CPoint(unscaledCoordinate(p.x, scale), unscaledCoordinate(p.y, scale));
}

void CFrame::idle() {
    if (window) {
        window->dispatchEvents(*this);
    }
    if (tipShown && tipHiding && std::chrono::steady_clock::now() >= tipHideAt) {
        hideValueTip();
    }
    redraw();
    if (!damaged.isEmpty()) {
        if (isOpen()) {
            window->present(backBuffer, damaged);
        }
        damaged = CRect();
    }
}

void CFrame::damage(const CRect& area) {
    damaged = damaged.unite(scaledRect(area, scale).intersection(CRect(0, 0, backBuffer.width, backBuffer.height)));
}

void CFrame::redraw() {
    if (takeDirty()) {
        invalid = CRect();
        draw(context.get());
        damaged = CRect(0, 0, backBuffer.width, backBuffer.height);
        return;
    }
    if (!invalid.isEmpty()) {
        const CRect area = invalid;
        invalid = CRect();
        redrawArea(area);
    }
    for (CView* view : views) {
        if (view->isDirty()) {
            drawView(view, context.get());
        }
    }
}

void CFrame::drawView(CView* view, CDrawContext* target) {
    view->takeDirty();
    const CRect area = view->getViewSize().intersection(bounds());
    if (!target || area.isEmpty()) {
        return;
    }
    target->setClipRect(area);
    if (background) {
        target->drawBitmap(*background, area, CPoint(area.left, area.top));
    } else {
        target->setFillColor(kBlackCColor);
        target->fillRect(area);
    }
    view->draw(target);
    target->resetClipRect();
    if (target == context.get()) {
        drawTipOver(area);
        damage(area);
    }
}

void CFrame::invalidRect(const CRect& area) {
    invalid = invalid.unite(area.intersection(bounds()));
}

void CFrame::redrawArea(const CRect& area) {
    CDrawContext* target = context.get();
    target->setClipRect(area);
    if (background) {
        target->drawBitmap(*background, area, CPoint(area.left, area.top));
    } else {
        target->setFillColor(kBlackCColor);
        target->fillRect(area);
    }
    for (CView* view : views) {
        const CRect part = view->getViewSize().intersection(area);
        if (part.isEmpty()) {
            continue;
        }
        if (part == view->getViewSize()) {
            view->takeDirty();  // drawn whole here
        }
        target->setClipRect(part);
        view->draw(target);
    }
    target->resetClipRect();
    drawTipOver(area);
    damage(area);
}

void CFrame::drawTipOver(const CRect& area) {
    if (!tipShown) {
        return;
    }
    const CRect part = tip->getViewSize().intersection(area);
    if (part.isEmpty()) {
        return;
    }
    context->setClipRect(part);
    tip->draw(context.get());
    context->resetClipRect();
}

void CFrame::draw(CDrawContext* target) {
    if (!target) {
        return;
    }
    target->resetClipRect();
    target->setFillColor(kBlackCColor);
    target->fillRect(bounds());
    if (background) {
        target->drawBitmap(*background, bounds());
    }
    for (CView* view : views) {
        const CRect area = view->getViewSize().intersection(bounds());
        view->takeDirty();
        if (area.isEmpty()) {
            continue;
        }
        target->setClipRect(area);
        view->draw(target);
    }
    target->resetClipRect();
    if (target == context.get()) {
        drawTipOver(bounds());
    }
}

void CFrame::showValueTip(const CRect& anchor, const std::string& title, const std::string& value) {
    const CRect before = tipShown ? tip->getViewSize() : CRect();
    const bool same = tipShown && tip->getTitle() == title && tip->getValue() == value;
    tip->place(anchor, bounds(), title, value, context.get());
    tipHiding = false;
    if (same && tip->getViewSize() == before) {
        return;
    }
    tipShown = true;
    invalidRect(before.unite(tip->getViewSize()));
}

void CFrame::hideValueTip(std::chrono::milliseconds after) {
    if (!tipShown) {
        return;
    }
    if (after.count() > 0) {
        tipHiding = true;
        tipHideAt = std::chrono::steady_clock::now() + after;
        return;
    }
    tipShown = false;
    tipHiding = false;
    invalidRect(tip->getViewSize());
}

const CValueTip* CFrame::getValueTip() const {
    return tipShown ? tip.get() : nullptr;
}

bool CFrame::addView(CView* view) {
    if (!view || isChild(view)) {
        return false;
    }
    views.push_back(view);
    view->setFrame(this);
    view->setDirty();
    return true;
}

bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) {
        return false;
    }
    views.erase(it);
    if (focusView == view) {
        focusView = nullptr;
    }
    if (mouseView == view) {
        mouseView = nullptr;
    }
    view->setFrame(nullptr);
    invalidRect(view->getViewSize());  // what was under it shows again
    if (withForget) {
        delete view;
    }
    return true;
}

void CFrame::removeAll(bool withForget) {
    while (!views.empty()) {
        removeView(views.back(), withForget);
    }
}

bool CFrame::isChild(const CView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

CView* CFrame::getView(int index) const {
    return index >= 0 && index < getNbViews() ? views[static_cast<size_t>(index)] : nullptr;
}

CView* CFrame::getViewAt(const CPoint& where) const {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->getViewSize().pointInside(where)) {
            return *it;
        }
    }
    return nullptr;
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (bitmap) {
        bitmap->remember();
        bitmap->prepare(scale);
    }
    if (background) {
        background->forget();
    }
    background = bitmap;
    setDirty();
}

void CFrame::setFocusView(CView* view) {
    focusView = view;
    if (view && isOpen()) {
        window->takeKeyboardFocus();
    }
}

CColor CFrame::getBackBufferPixel(int x, int y) const {
    if (!backBuffer.contains(x, y)) {
        return CColor();
    }
    const std::uint32_t p = backBuffer.row(y)[x];
    return CColor(static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                  static_cast<unsigned char>(p));
}

void CFrame::mouseDown(CDrawContext* target, const CPoint& where, long buttons) {
    if (editor) {
        editor->onUserInput();  // first: it may add or remove views
    }
    CView* view = getViewAt(where);
    if (focusView && focusView != view) {
        CView* losing = focusView;
        focusView = nullptr;
        losing->looseFocus();
    }
    mouseView = view;
    if (view) {
        view->mouseDown(target, where, buttons);
    }
}

void CFrame::mouseMoved(CDrawContext* target, const CPoint& where, long buttons) {
    if (mouseView) {
        mouseView->mouseMoved(target, where, buttons);
    }
}

void CFrame::mouseUp(CDrawContext* target, const CPoint& where, long buttons) {
    CView* view = mouseView;
    mouseView = nullptr;
    if (view) {
        view->mouseUp(target, where, buttons);
    }
}

bool CFrame::onWheel(CDrawContext* target, const CPoint& where, float distance, long buttons) {
    if (editor) {
        editor->onUserInput();
    }
    CView* view = getViewAt(where);
    return view && view->onWheel(target, where, distance, buttons);
}

bool CFrame::onKeyDown(int character, int virtualKey, long modifiers) {
    if (editor) {
        editor->onUserInput();
    }
    return focusView && focusView->onKeyDown(character, virtualKey, modifiers);
}

bool CFrame::onKeyUp(int character, int virtualKey, long modifiers) {
    return focusView && focusView->onKeyUp(character, virtualKey, modifiers);
}

void CFrame::onPlatformMouseDown(const CPoint& where, long buttons) {
    mouseDown(context.get(), toFrame(where), buttons);
}

void CFrame::onPlatformMouseMoved(const CPoint& where, long buttons) {
    mouseMoved(context.get(), toFrame(where), buttons);
}

void CFrame::onPlatformMouseUp(const CPoint& where, long buttons) {
    mouseUp(context.get(), toFrame(where), buttons);
}

void CFrame::onPlatformWheel(const CPoint& where, float distance, long modifiers) {
    onWheel(context.get(), toFrame(where), distance, modifiers);
}

void CFrame::onPlatformKey(bool down, int character, int virtualKey, long modifiers) {
    if (down) {
        onKeyDown(character, virtualKey, modifiers);
    } else {
        onKeyUp(character, virtualKey, modifiers);
    }
}

void CFrame::onPlatformExposed(const CRect& area) {
    damaged = damaged.unite(area.intersection(CRect(0, 0, backBuffer.width, backBuffer.height)));
}
