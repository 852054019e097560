// The box of CFrame::showValueTip: a title (a parameter's name) over a value (in its units), in
// light text on a dark box with a thin border. GUI thread only.
#pragma once

#include <string>

#include "gui/View.h"

class CValueTip : public CView {
public:
    CValueTip();

    // Fills the tip and places it near anchor inside bounds (frame coordinates): centred above
    // anchor when there is room, else below it, else beside it; always inside bounds.
    void place(const CRect& anchor, const CRect& bounds, const std::string& title, const std::string& value,
               CDrawContext* measure);

    const std::string& getTitle() const { return title; }
    const std::string& getValue() const { return value; }

    void draw(CDrawContext* context) override;

    static constexpr int kGap = 3;  // frame pixels between the tip and its control

private:
    std::string title;
    std::string value;
};
