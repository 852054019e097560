#include "gui/ValueTip.h"

#include <algorithm>

#include "gui/DrawContext.h"

namespace {

constexpr CColor kTipBack(18, 19, 22, 240);
constexpr CColor kTipBorder(244, 196, 48);
constexpr CColor kTitleColor(180, 186, 196);
constexpr CColor kValueColor(250, 250, 250);
constexpr CFont kTitleFont = kNormalFontVerySmall;
constexpr CFont kValueFont = kNormalFontSmall;
constexpr int kPadding = 4;
constexpr int kTitleHeight = 11;
constexpr int kValueHeight = 13;

}  // namespace

CValueTip::CValueTip() : CView(CRect()) {}

void CValueTip::place(const CRect& anchor, const CRect& bounds, const std::string& newTitle,
                      const std::string& newValue, CDrawContext* measure) {
    title = newTitle;
    value = newValue;
    int width = 40;
    if (measure) {
        measure->setFont(kTitleFont);
        width = std::max(width, measure->getStringWidth(title.c_str()));
        measure->setFont(kValueFont);
        width = std::max(width, measure->getStringWidth(value.c_str()));
    }
    width = std::min(width + 2 * kPadding, bounds.width());
    const int height = kTitleHeight + kValueHeight + kPadding;
    const int centreX = (anchor.left + anchor.right) / 2;
    int left = std::clamp(centreX - width / 2, bounds.left, bounds.right - width);
    int top = anchor.top - kGap - height;
    if (top < bounds.top) {
        top = anchor.bottom + kGap;
    }
    if (top + height > bounds.bottom) {
        // Neither above nor below: beside the control, on the side with more room.
        top = std::clamp((anchor.top + anchor.bottom) / 2 - height / 2, bounds.top, bounds.bottom - height);
        left = anchor.right + kGap + width <= bounds.right ? anchor.right + kGap
                                                           : std::max(bounds.left, anchor.left - kGap - width);
    }
    setViewSize(CRect(left, top, left + width, top + height));
}

void CValueTip::draw(CDrawContext* context) {
    if (!context) {
        return;
    }
    context->setFillColor(kTipBack);
    context->fillRect(size);
    context->setFrameColor(kTipBorder);
    context->frameRect(size);
    const int top = size.top + kPadding / 2;
    context->setFont(kTitleFont);
    context->setFontColor(kTitleColor);
    context->drawString(title.c_str(), CRect(size.left + 1, top, size.right - 1, top + kTitleHeight), kCenterText);
    context->setFont(kValueFont);
    context->setFontColor(kValueColor);
    context->drawString(value.c_str(),
                        CRect(size.left + 1, top + kTitleHeight, size.right - 1, top + kTitleHeight + kValueHeight),
                        kCenterText);
}
