// The panel's geometry: the controls stay on the panel and apart, each is printed around exactly
// once, lies inside the frame of its own section, and the section frames do not overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundLayout.h"

namespace {

using namespace vnx;
using namespace vnx::artwork;

// The parts of a section frame: its box, or the two boxes of a notched frame.
std::vector<Rect> parts(const Section& s) {
    if (s.notch.empty()) {
        return {s.box};
    }
    return {{s.box.left, s.box.top, s.box.right, s.notch.top}, {s.notch.right, s.notch.top, s.box.right, s.box.bottom}};
}

std::string where(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top);
}

TEST(PanelLayout, ControlsStayOnThePanelAndApart) {
    const Rect panel{0, 0, kPanelWidth, kPanelHeight};
    for (size_t i = 0; i < kPanelControls.size(); ++i) {
        const Rect& r = kPanelControls[i].rect;
        SCOPED_TRACE("row " + std::to_string(i + 1) + " at " + where(r));
        EXPECT_FALSE(r.empty());
        EXPECT_TRUE(panel.contains(r));
        for (size_t j = i + 1; j < kPanelControls.size(); ++j) {
            EXPECT_FALSE(r.overlaps(kPanelControls[j].rect)) << "row " << j + 1;
        }
    }
}

TEST(PanelLayout, EveryControlIsMarkedOnceInsideItsSection) {
    std::vector<int> marked(kPanelControls.size(), 0);
    for (const Marking& c : kMarkings) {
        SCOPED_TRACE(std::string(c.section) + " " + (c.label ? c.label : "") + " at " + where(c.rect()));
        ++marked[static_cast<size_t>(c.row)];
        const Section* home = nullptr;
        for (const Section& s : kSections) {
            if (std::string(s.title) == c.section) {
                home = &s;
            }
        }
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(home->contains(c.rect()));
        for (const Section& other : kSections) {
            if (&other == home) {
                continue;
            }
            for (const Rect& part : parts(other)) {
                EXPECT_FALSE(part.overlaps(c.rect())) << other.title;
            }
        }
    }
    for (size_t row = 0; row < marked.size(); ++row) {
        EXPECT_EQ(marked[row], 1) << "row " << row + 1;
    }
}

TEST(PanelLayout, SectionsStayApartAndOnThePanel) {
    const Rect panel{0, 0, kPanelWidth, kPanelHeight};
    for (size_t i = 0; i < kSections.size(); ++i) {
        EXPECT_TRUE(panel.contains(kSections[i].box)) << kSections[i].title;
        EXPECT_FALSE(kSections[i].box.overlaps(kMakerPlate)) << kSections[i].title;
        EXPECT_FALSE(kSections[i].box.overlaps(kGrille)) << kSections[i].title;
        for (size_t j = i + 1; j < kSections.size(); ++j) {
            for (const Rect& a : parts(kSections[i])) {
                for (const Rect& b : parts(kSections[j])) {
                    EXPECT_FALSE(a.overlaps(b)) << kSections[i].title << " / " << kSections[j].title;
                }
            }
        }
    }
}

}  // namespace
