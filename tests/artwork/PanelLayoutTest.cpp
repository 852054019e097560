// The background's layout: every control lies inside the frame of its own section, and the
// section frames do not overlap one another.
#include <gtest/gtest.h>

#include <string>

#include "PanelLayout.h"

namespace {

using namespace vnx::artwork;

bool overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The parts of a section frame: its box, or the two boxes of a notched frame.
std::vector<Rect> parts(const Section& s) {
    if (s.notch.empty()) return {s.box};
    return {{s.box.left, s.box.top, s.box.right, s.notch.top},
            {s.notch.right, s.notch.top, s.box.right, s.box.bottom}};
}

TEST(PanelLayout, EveryControlSitsInsideItsSection) {
    EXPECT_EQ(kControls.size(), 95u);
    for (const PanelControl& c : kControls) {
        SCOPED_TRACE(std::string(c.section) + " " + (c.label ? c.label : "") + " at " +
                     std::to_string(c.rect.left) + "," + std::to_string(c.rect.top));
        const Section* home = nullptr;
        for (const Section& s : kSections)
            if (std::string(s.title) == c.section) home = &s;
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(home->contains(c.rect));
        for (const Section& other : kSections) {
            if (&other == home) continue;
            for (const Rect& part : parts(other)) EXPECT_FALSE(overlaps(part, c.rect)) << other.title;
        }
    }
}

TEST(PanelLayout, SectionsStayApartAndOnThePanel) {
    const Rect panel{0, 0, kPanelWidth, kPanelHeight};
    for (size_t i = 0; i < kSections.size(); ++i) {
        EXPECT_TRUE(panel.contains(kSections[i].box)) << kSections[i].title;
        EXPECT_FALSE(overlaps(kSections[i].box, kMakerPlate)) << kSections[i].title;
        EXPECT_FALSE(overlaps(kSections[i].box, kGrille)) << kSections[i].title;
        for (size_t j = i + 1; j < kSections.size(); ++j)
            for (const Rect& a : parts(kSections[i]))
                for (const Rect& b : parts(kSections[j]))
                    EXPECT_FALSE(overlaps(a, b)) << kSections[i].title << " / " << kSections[j].title;
    }
}

}  // namespace
