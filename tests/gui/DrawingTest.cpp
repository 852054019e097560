// Drawing into the memory image: blits with alpha and clipping, frames and scales, text from a
// glyph atlas cut with an ellipsis, and bitmaps decoded once per process however many threads
// ask at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/PixelImage.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

std::uint32_t rgb(const CColor& c) {
    return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
}

// Columns of row y that hold colour c.
std::vector<int> columnsOf(const PixelImage& image, int y, std::uint32_t c) {
    std::vector<int> columns;
    for (int x = 0; x < image.width; ++x) {
        if ((image.row(y)[x] & 0xFFFFFF) == c)
            columns.push_back(x);
    }
    return columns;
}

}  // namespace

TEST(DrawContextTest, AlphaBlendsClipsAndFramesAtEveryScale) {
    // A 2 x 1 bitmap: opaque red, and white at half alpha.
    const std::uint32_t argb[] = {0xFFFF0000u, 0x80FFFFFFu};
    BitmapRef bitmap(new CBitmap(2, 1, argb));
    for (int scale : {100, 200}) {
        SCOPED_TRACE(scale);
        const int k = scale / 100;
        PixelImage image(20 * k, 10 * k);
        CDrawContext context(image, scale);
        context.setFillColor(CColor(0, 0, 0));
        context.fillRect(CRect(0, 0, 20, 10));
        context.drawBitmap(*bitmap.get(), CRect(1, 1, 3, 2));
        EXPECT_EQ(image.row(k)[k] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(image.row(k)[2 * k] & 0xFFFFFF, 0x808080u) << "white over black at 128/255";
        EXPECT_EQ(image.row(k)[3 * k] & 0xFFFFFF, 0u) << "nothing beyond the bitmap";
        // Clipped: a frame around (5, 2, 15, 8) clipped to its left half.
        context.setClipRect(CRect(0, 0, 10, 10));
        context.setFrameColor(CColor(0, 255, 0));
        context.frameRect(CRect(5, 2, 15, 8));
        context.resetClipRect();
        const std::vector<int> top = columnsOf(image, 2 * k, 0x00FF00u);
        ASSERT_FALSE(top.empty());
        EXPECT_EQ(top.front(), 5 * k);
        EXPECT_EQ(top.back(), 10 * k - 1) << "cut at the clip";
        std::vector<int> side;
        for (int i = 0; i < k; ++i)
            side.push_back(5 * k + i);
        EXPECT_EQ(columnsOf(image, 5 * k, 0x00FF00u), side) << "the left side, one frame pixel wide";
        // A colour with alpha blends: half blue over black.
        context.setFillColor(CColor(0, 0, 255, 128));
        context.fillRect(CRect(16, 0, 20, 10));
        EXPECT_EQ(image.row(0)[17 * k] & 0xFFFFFF, 0x000080u);
    }
}

TEST(DrawContextTest, FramesOfABitmapMapToTheirScaledFrames) {
    // Three frames of 3 rows, each frame one colour, made at scale 1.5 as a resource: frames of
    // ceil(4.5) = 5 rows. Frame 1 drawn into a 3 x 3 rectangle at (1, 1) must show green only.
    static const CColor colours[] = {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)};
    registerBitmapResource(9100, 2, 9, 3,
                           [](long, int scale, int& width, int& height, std::vector<unsigned char>& rgba) {
                               const int frameRows = scaledLength(3, scale);
                               width = scaledLength(2, scale);
                               height = 3 * frameRows;
                               rgba.clear();
                               for (int y = 0; y < height; ++y)
                                   for (int x = 0; x < width; ++x) {
                                       const CColor& c = colours[y / frameRows];
                                       rgba.insert(rgba.end(), {c.red, c.green, c.blue, 255});
                                   }
                               return true;
                           });
    BitmapRef bitmap(new CBitmap(9100L));
    for (int scale : {100, 150, 200}) {
        SCOPED_TRACE(scale);
        PixelImage image(scaledCoordinate(10, scale), scaledCoordinate(10, scale));
        CDrawContext context(image, scale);
        context.drawBitmap(*bitmap.get(), CRect(1, 1, 3, 4), CPoint(0, 3));
        const CRect area = scaledRect(CRect(1, 1, 3, 4), scale);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                EXPECT_EQ(image.row(y)[x] & 0xFFFFFF, 0x00FF00u) << x << "," << y;
        EXPECT_EQ(image.row(area.bottom)[area.left] & 0xFFFFFF, 0u);
    }
}

TEST(DrawContextTest, TextThatFitsIsAlignedAndWiderTextIsCutWithAnEllipsis) {
    registerBoxFont();
    constexpr CColor kInk(255, 255, 255);
    const struct {
        const char* text;
        int boxWidth;
        CHoriTxtAlign align;
        int firstColumn;  // of ink, frame pixels from the box's left edge
        int glyphs;       // boxes drawn (the ellipsis counts as one)
        bool ellipsis;
    } cases[] = {
        {"abc", 30, kCenterText, 6 + 1, 3, false},  // (30 - 18) / 2 = 6, ink from 1 into the glyph
        {"abc", 30, kLeftText, 1, 3, false},
        {"abc", 30, kRightText, 12 + 1, 3, false},
        {"abcdef", 36, kCenterText, 1, 6, false},        // exactly fits
        {"abcdefg", 36, kCenterText, 2 + 1, 4, true},    // 36 - 2 * 2 = 32: three letters and the ellipsis
        {"ab cdefgh", 30, kCenterText, 2 + 1, 3, true},  // the space before the cut is dropped
    };
    for (int scale : {100, 200}) {
        const int k = scale / 100;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.boxWidth) + " at " + std::to_string(scale));
            PixelImage image(50 * k, 12 * k);
            CDrawContext context(image, scale);
            context.setFontColor(kInk);
            context.drawString(c.text, CRect(5, 0, 5 + c.boxWidth, 12), c.align);
            // Ink runs on the row in the middle of the glyph boxes.
            const std::vector<int> ink = columnsOf(image, 6 * k, rgb(kInk));
            ASSERT_FALSE(ink.empty());
            EXPECT_EQ(ink.front(), (5 + c.firstColumn) * k);
            EXPECT_LE(ink.back(), (5 + c.boxWidth) * k - 1) << "nothing beyond the box";
            int runs = 0;
            for (size_t i = 0; i < ink.size(); ++i)
                runs += (i == 0 || ink[i] != ink[i - 1] + 1) ? 1 : 0;
            EXPECT_EQ(runs, c.glyphs);
            const std::string shown = context.fittedString(c.text, CRect(5, 0, 5 + c.boxWidth, 12));
            EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "\xE2\x80\xA6") == 0, c.ellipsis)
                << shown;
            if (c.ellipsis) {
                // The last box is the ellipsis (wider), and the text before it is the text's beginning.
                EXPECT_EQ(std::string(c.text).rfind(shown.substr(0, shown.size() - 3), 0), 0u);
            }
        }
    }
}

TEST(BitmapCacheTest, ResourcesAreDecodedAtFirstUseOnceForAllThreadsAndFreedWithTheLastUser) {
    static std::atomic<int> decodes{0};
    registerBitmapResource(
        9200, 4, 4, 1, [](long, int scale, int& width, int& height, std::vector<unsigned char>& rgba) {
            if (scale == 150) {
                return false;  // no pixels made for this scale
            }
            ++decodes;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow decode, so that threads meet
            width = height = scaledLength(4, scale);
            rgba.assign(static_cast<size_t>(width * height * 4), 200);
            return true;
        });
    decodes = 0;
    const int before = decodedBitmapCount();
    {
        BitmapRef made(new CBitmap(9200L));
        EXPECT_TRUE(made.get()->isLoaded());
        EXPECT_EQ(made.get()->getWidth(), 4);
        EXPECT_EQ(decodes.load(), 0) << "making a bitmap decodes nothing";

        std::vector<std::shared_ptr<const BitmapPixels>> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i) {
            threads.emplace_back([&, i] {
                auto* bitmap = new CBitmap(9200L);
                seen[i] = bitmap->pixelsFor(200);
                bitmap->forget();
            });
        }
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(decodes.load(), 1);
        for (const auto& pixels : seen) {
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels.get(), seen[0].get()) << "one decoded image, shared";
            EXPECT_EQ(pixels->width, 8);
        }
        EXPECT_EQ(decodedBitmapCount(), before + 1);
        // A scale without pixels of its own draws the scale-1 ones.
        EXPECT_EQ(made.get()->pixelsFor(150)->width, 4);
    }
    EXPECT_EQ(decodedBitmapCount(), before) << "freed with the last user";
    EXPECT_EQ(BitmapRef(new CBitmap(9200L)).get()->pixelsFor(200)->width, 8);
    EXPECT_EQ(decodes.load(), 3);
}
