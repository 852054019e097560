#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/PixelImage.h"
#include "tests/gui/GuiTestSupport.h"

TEST(CRectTest, SizeOffsetAndInside) {
    CRect r(10, 20, 40, 30);
    EXPECT_EQ(r.width(), 30);
    EXPECT_EQ(r.height(), 10);
    struct Case {
        CPoint p;
        bool inside;
    };
    // Half-open: the right and bottom edges are outside.
    const Case cases[] = {{{10, 20}, true},  {{39, 29}, true}, {{40, 25}, false},
                          {{25, 30}, false}, {{9, 25}, false}, {{25, 19}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.pointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
    r.offset(5, -20);
    EXPECT_EQ(r, CRect(15, 0, 45, 10));
    EXPECT_EQ(CRect(0, 0, 10, 10).intersection(CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
    EXPECT_TRUE(CRect(0, 0, 10, 10).intersection(CRect(10, 0, 20, 10)).isEmpty());
    EXPECT_EQ(CRect().unite(CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));
}

class BitmapTest : public ::testing::Test {
protected:
    // Bitmaps must never need an X server: run these with no display at all.
    void SetUp() override { unsetenv("DISPLAY"); }
};

TEST_F(BitmapTest, ResourceRegistryLoadsCopiesByIdAndUnknownIdsAreEmpty) {
    static const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2 x 2
    registerBitmapResource(9001, 2, 2, pixels);
    auto* bitmap = new CBitmap(9001L);
    EXPECT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getResourceId(), 9001);
    EXPECT_EQ(bitmap->getWidth(), 2);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->getPixel(0, 0), CColor(255, 0, 0));
    EXPECT_EQ(bitmap->getPixel(1, 0), CColor(0, 255, 0));
    EXPECT_EQ(bitmap->getPixel(0, 1), CColor(0, 0, 255));
    EXPECT_EQ(bitmap->getPixel(1, 1), CColor(10, 20, 30));
    bitmap->forget();

    auto* missing = new CBitmap(424242L);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->getHeight(), 0);
    missing->forget();
}

TEST_F(BitmapTest, BgrOrderSwapsRedAndBlue) {
    const unsigned char bgr[] = {1, 2, 3};
    auto* bitmap = new CBitmap(1, 1, bgr, CBitmap::kBGR);
    EXPECT_EQ(bitmap->getPixel(0, 0), CColor(3, 2, 1));
    EXPECT_EQ(bitmap->getPixel(5, 5), CColor());  // outside
    bitmap->forget();
}

// Counts destructions to see when forget() deletes.
struct CountedBitmap : CBitmap {
    static inline int destroyed = 0;
    CountedBitmap() : CBitmap(1, 1, kPixel) {}
    ~CountedBitmap() override { ++destroyed; }
    static constexpr unsigned char kPixel[3] = {0, 0, 0};
};

TEST_F(BitmapTest, RememberAndForgetCountReferencesAndControlsHoldTheirOwn) {
    CountedBitmap::destroyed = 0;
    auto* bitmap = new CountedBitmap;
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->remember();
    EXPECT_EQ(bitmap->getNbReference(), 2);
    {
        CAnimKnob knob(CRect(0, 0, 1, 1), nullptr, 1, 1, 1, bitmap);
        EXPECT_EQ(bitmap->getNbReference(), 3);
    }
    EXPECT_EQ(bitmap->getNbReference(), 2);
    bitmap->forget();
    EXPECT_EQ(CountedBitmap::destroyed, 0);
    bitmap->forget();
    EXPECT_EQ(CountedBitmap::destroyed, 1);
}

TEST_F(BitmapTest, DrawsASubRectangleUnscaled) {
    BitmapRef strip(makeFrameStrip(4, 3, {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)}));
    PixelImage target(20, 20);
    {
        CDrawContext context(target);
        context.setFillColor(CColor(9, 9, 9));
        context.fillRect(CRect(0, 0, 20, 20));
        strip.get()->draw(&context, CRect(5, 5, 9, 8), CPoint(0, 3));  // the green frame
    }
    auto pixel = [&](int x, int y) { return target.row(y)[x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(5, 5), 0x00FF00u);
    EXPECT_EQ(pixel(8, 7), 0x00FF00u);
    EXPECT_EQ(pixel(9, 7), 0x090909u);  // right of dest
    EXPECT_EQ(pixel(8, 8), 0x090909u);  // below dest: the blue frame is not drawn
    EXPECT_EQ(pixel(4, 5), 0x090909u);
}
