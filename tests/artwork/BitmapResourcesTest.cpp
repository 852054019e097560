// The compiled-in bitmaps: every id of the editor's table at its size, and frames that show
// what the controls need (a turning knob, two different lamp states, a drawn background).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "resources/BitmapResources.h"

namespace {

struct Expected {
    int id, width, height, frames;
};

// The editor's bitmap table.
constexpr Expected kTable[] = {
    {213, 769, 462, 1}, {238, 24, 1920, 80}, {239, 24, 1920, 80}, {240, 32, 2560, 80},
    {241, 20, 1600, 80}, {242, 32, 2560, 80}, {243, 67, 128, 4},  {244, 32, 2560, 80},
    {245, 24, 1920, 80}, {246, 227, 20, 1},  {247, 13, 20, 1},   {248, 12, 18, 2},
    {268, 26, 66, 2},   {269, 50, 24, 2},   {270, 12, 20, 2},   {230, 15, 30, 2},
    {231, 15, 30, 2},   {232, 31, 30, 2},   {235, 31, 30, 2},   {266, 57, 22, 2},
    {267, 58, 22, 2},   {249, 58, 22, 2},   {264, 30, 24, 2},   {257, 30, 24, 2},
    {258, 30, 24, 2},   {259, 30, 24, 2},   {260, 30, 24, 2},   {261, 30, 24, 2},
    {262, 30, 24, 2},   {263, 30, 24, 2},   {265, 30, 24, 2},   {250, 30, 24, 2},
    {251, 30, 24, 2},   {252, 30, 24, 2},   {253, 30, 24, 2},   {254, 30, 24, 2},
    {255, 30, 24, 2},   {256, 30, 24, 2},
};

constexpr int kKnobIds[] = {238, 239, 240, 241, 242, 244, 245};

struct Frame {
    const vnx::BitmapResource* bitmap;
    int height;
    int index;
    const unsigned char* pixel(int x, int y) const {
        return bitmap->rgb + ((static_cast<size_t>(index) * height + y) * bitmap->width + x) * 3;
    }
    std::vector<unsigned char> bytes() const {
        const unsigned char* first = pixel(0, 0);
        return std::vector<unsigned char>(first, first + static_cast<size_t>(bitmap->width) * height * 3);
    }
};

// The knob's pointer direction in degrees clockwise from 12 o'clock: the centroid of the
// pointer's near-white pixels inside the knob body, seen from the centre.
double pointerAngle(const Frame& frame) {
    const double centre = frame.bitmap->width / 2.0;
    const double bodyRadius = centre * 0.62;
    double sx = 0, sy = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.bitmap->width; ++x) {
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            if (std::hypot(dx, dy) > bodyRadius) continue;
            const unsigned char* p = frame.pixel(x, y);
            const int darkest = std::min({p[0], p[1], p[2]});
            if (darkest > 180) {
                sx += dx * (darkest - 180);
                sy += dy * (darkest - 180);
            }
        }
    return std::atan2(sx, -sy) * 180.0 / M_PI;
}

TEST(BitmapResources, EveryIdOfTheTableIsThereAtItsSize) {
    for (const Expected& row : kTable) {
        SCOPED_TRACE(row.id);
        const vnx::BitmapResource* bitmap = vnx::findBitmapResource(row.id);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->id, row.id);
        EXPECT_EQ(bitmap->width, row.width);
        EXPECT_EQ(bitmap->height, row.height);
        EXPECT_EQ(bitmap->height % row.frames, 0);
        EXPECT_NE(bitmap->rgb, nullptr);
    }
    EXPECT_EQ(vnx::findBitmapResource(0), nullptr);
    EXPECT_EQ(vnx::findBitmapResource(214), nullptr);
}

TEST(BitmapResources, KnobFramesDifferAndTurnClockwiseOverAboutThreeQuarters) {
    for (int id : kKnobIds) {
        SCOPED_TRACE(id);
        const vnx::BitmapResource* bitmap = vnx::findBitmapResource(id);
        ASSERT_NE(bitmap, nullptr);
        std::set<std::vector<unsigned char>> distinct;
        double previous = -180.0;
        for (int i = 0; i < 80; ++i) {
            const Frame frame{bitmap, bitmap->height / 80, i};
            distinct.insert(frame.bytes());
            const double angle = pointerAngle(frame);
            EXPECT_GT(angle, previous - 1.0) << "frame " << i;  // centroid noise below a degree
            previous = std::max(previous, angle);
            if (i == 0) {
                EXPECT_NEAR(angle, -135.0, 6.0);
            }
            if (i == 79) {
                EXPECT_NEAR(angle, 135.0, 6.0);
            }
        }
        EXPECT_EQ(distinct.size(), 80u);
    }
}

TEST(BitmapResources, TwoStateBitmapsShowTwoDifferentFrames) {
    for (int id : {248, 270, 268, 269, 230, 231, 232, 235, 266, 267, 249, 264, 256}) {
        SCOPED_TRACE(id);
        const vnx::BitmapResource* bitmap = vnx::findBitmapResource(id);
        ASSERT_NE(bitmap, nullptr);
        const int height = bitmap->height / 2;
        EXPECT_NE((Frame{bitmap, height, 0}.bytes()), (Frame{bitmap, height, 1}.bytes()));
    }
}

TEST(BitmapResources, LitLampIsBrighterThanUnlit) {
    for (int id : {248, 270}) {
        SCOPED_TRACE(id);
        const vnx::BitmapResource* bitmap = vnx::findBitmapResource(id);
        ASSERT_NE(bitmap, nullptr);
        auto brightness = [&](int index) {
            const Frame frame{bitmap, bitmap->height / 2, index};
            long sum = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < bitmap->width; ++x) {
                    const unsigned char* p = frame.pixel(x, y);
                    sum += p[0] + p[1] + p[2];
                }
            return sum;
        };
        EXPECT_GT(brightness(1), 2 * brightness(0));
    }
}

TEST(BitmapResources, WaveformSelectorShowsFourDifferentSymbols) {
    const vnx::BitmapResource* bitmap = vnx::findBitmapResource(243);
    ASSERT_NE(bitmap, nullptr);
    std::set<std::vector<unsigned char>> distinct;
    for (int i = 0; i < 4; ++i) distinct.insert(Frame{bitmap, 32, i}.bytes());
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(BitmapResources, BackgroundIsDrawnNotBlank) {
    const vnx::BitmapResource* bitmap = vnx::findBitmapResource(213);
    ASSERT_NE(bitmap, nullptr);
    std::set<int> colours;
    int bright = 0;
    const Frame frame{bitmap, bitmap->height, 0};
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            const unsigned char* p = frame.pixel(x, y);
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
            if (p[0] + p[1] + p[2] > 450) ++bright;  // printed type and marks
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(bright, 2000);
}

}  // namespace
