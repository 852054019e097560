// The compiled-in bitmaps: every id of the editor's table at its size, and frames that show
// what the controls need (a turning knob, two different lamp states, a drawn background).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/BitmapResources.h"
#include "resources/FontResources.h"

namespace {

// A bitmap's pixels at scale 1 (decoded once per test program).
const std::vector<unsigned char>& pixelsOf(const vnx::BitmapResource* bitmap) {
    static std::map<int, std::vector<unsigned char>> decoded;
    auto [it, fresh] = decoded.try_emplace(bitmap->id);
    if (fresh) {
        EXPECT_TRUE(vnx::decodeBitmapImage(bitmap->images[0], it->second)) << bitmap->id;
    }
    return it->second;
}

struct Expected {
    int id, width, height, frames;
};

// The editor's bitmap table.
constexpr Expected kTable[] = {
    {213, 769, 462, 1},  {238, 24, 1920, 80}, {239, 24, 1920, 80}, {240, 32, 2560, 80}, {241, 20, 1600, 80},
    {242, 32, 2560, 80}, {243, 67, 128, 4},   {244, 32, 2560, 80}, {245, 24, 1920, 80}, {246, 227, 20, 1},
    {247, 13, 20, 1},    {248, 12, 18, 2},    {268, 26, 66, 2},    {269, 50, 24, 2},    {270, 12, 20, 2},
    {230, 15, 30, 2},    {231, 15, 30, 2},    {232, 31, 30, 2},    {235, 31, 30, 2},    {266, 57, 22, 2},
    {267, 58, 22, 2},    {249, 58, 22, 2},    {264, 30, 24, 2},    {257, 30, 24, 2},    {258, 30, 24, 2},
    {259, 30, 24, 2},    {260, 30, 24, 2},    {261, 30, 24, 2},    {262, 30, 24, 2},    {263, 30, 24, 2},
    {265, 30, 24, 2},    {250, 30, 24, 2},    {251, 30, 24, 2},    {252, 30, 24, 2},    {253, 30, 24, 2},
    {254, 30, 24, 2},    {255, 30, 24, 2},    {256, 30, 24, 2},
};

constexpr int kKnobIds[] = {238, 239, 240, 241, 242, 244, 245};

struct Frame {
    const vnx::BitmapResource* bitmap;
    int height;
    int index;
    const unsigned char* pixel(int x, int y) const {
        return pixelsOf(bitmap).data() + ((static_cast<size_t>(index) * height + y) * bitmap->width + x) * 3;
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
            if (std::hypot(dx, dy) > bodyRadius)
                continue;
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
        EXPECT_EQ(bitmap->frames, row.frames);
        // Every scale, each frame ceil(frame height * scale) rows: drawn at that size.
        const int scales[] = {100, 150, 200};
        for (int i = 0; i < 3; ++i) {
            const vnx::BitmapImage& image = bitmap->images[i];
            const int scale = scales[i];
            EXPECT_EQ(image.scalePercent, scale);
            EXPECT_EQ(image.width, (row.width * scale + 99) / 100);
            EXPECT_EQ(image.height, row.frames * ((row.height / row.frames * scale + 99) / 100));
            std::vector<unsigned char> rgb;
            ASSERT_TRUE(vnx::decodeBitmapImage(image, rgb));
            EXPECT_EQ(rgb.size(), static_cast<size_t>(image.width) * image.height * 3);
            EXPECT_EQ(vnx::findBitmapImage(row.id, scale), &image);
        }
        EXPECT_EQ(vnx::findBitmapImage(row.id, 125), nullptr);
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
    for (int i = 0; i < 4; ++i)
        distinct.insert(Frame{bitmap, 32, i}.bytes());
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
            if (p[0] + p[1] + p[2] > 450)
                ++bright;  // printed type and marks
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(bright, 2000);
}

TEST(BitmapResources, TheDoubleScaleIsDrawnNotEnlargedAndDamagedDataIsRefused) {
    // Enlarged, every 2 x 2 block of the 2x background would hold one colour; drawn, edges and
    // type fall inside blocks.
    const vnx::BitmapResource* background = vnx::findBitmapResource(213);
    ASSERT_NE(background, nullptr);
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(vnx::decodeBitmapImage(background->images[2], rgb));
    const int width = background->images[2].width;
    int mixedBlocks = 0;
    for (int y = 0; y + 1 < background->images[2].height; y += 2)
        for (int x = 0; x + 1 < width; x += 2) {
            auto at = [&](int dx, int dy) { return &rgb[(static_cast<size_t>(y + dy) * width + x + dx) * 3]; };
            mixedBlocks += std::equal(at(0, 0), at(0, 0) + 3, at(1, 1)) ? 0 : 1;
        }
    EXPECT_GT(mixedBlocks, 5000);

    vnx::BitmapImage damaged = background->images[0];
    std::vector<unsigned char> copy(damaged.data, damaged.data + damaged.size);
    copy[copy.size() / 2] ^= 0x5A;
    damaged.data = copy.data();
    std::vector<unsigned char> out;
    EXPECT_FALSE(vnx::decodeBitmapImage(damaged, out));
    damaged.size = 1;
    EXPECT_FALSE(vnx::decodeBitmapImage(damaged, out));
}

TEST(FontResources, EveryKitSizeAtEveryScaleWithTheAsciiGlyphsAndTheEllipsis) {
    std::set<std::pair<int, int>> found;
    for (size_t i = 0; i < vnx::fontAtlasCount(); ++i) {
        const vnx::FontAtlasResource& atlas = vnx::fontAtlases()[i];
        SCOPED_TRACE(std::to_string(atlas.pixelSize) + " px at " + std::to_string(atlas.scalePercent));
        found.insert({atlas.pixelSize, atlas.scalePercent});
        const double scale = atlas.scalePercent / 100.0;
        // Liberation Sans: ascent about 0.9 and descent about 0.21 of the size.
        EXPECT_NEAR(atlas.ascent, 0.905 * atlas.pixelSize * scale, 1.5);
        EXPECT_NEAR(atlas.descent, 0.212 * atlas.pixelSize * scale, 1.5);
        // Arial's widths: a digit is 0.556 em, the ellipsis 1 em.
        EXPECT_NEAR(atlas.glyphs['0' - 32].advance, 0.556 * atlas.pixelSize * scale, 1.0);
        EXPECT_NEAR(atlas.glyphs[95].advance, 1.0 * atlas.pixelSize * scale, 1.0);
        EXPECT_EQ(atlas.glyphs[0].width, 0) << "a space has no ink";
        for (int g = 1; g < 96; ++g) {
            EXPECT_GT(atlas.glyphs[g].width * atlas.glyphs[g].height, 0) << g;
            int ink = 0;
            for (int k = 0; k < atlas.glyphs[g].width * atlas.glyphs[g].height; ++k)
                ink += atlas.coverage[atlas.glyphs[g].offset + k];
            EXPECT_GT(ink, 0) << g;
        }
    }
    for (int size : {9, 10, 11, 12, 13, 14, 18})
        for (int scale : {100, 150, 200})
            EXPECT_TRUE(found.count({size, scale})) << size << " at " << scale;
}

}  // namespace
