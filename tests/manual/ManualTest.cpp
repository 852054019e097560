// The manual's generated parts are what the code writes today: the text between its markers and
// the pictures in docs/manual/. When one fails, `make manual` rewrites them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "Manual.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VARNOXEL_SOURCE_DIR;
constexpr const char* kRefresh = "docs/manual.md is behind the code: run `make manual` and commit the result";

// The first line where two texts part, for a failure message that points at it.
std::string firstDifference(const std::string& committed, const std::string& fresh) {
    std::istringstream a(committed), b(fresh);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return "(none)";
        }
        if (lineA != lineB || moreA != moreB) {
            return "line " + std::to_string(line) + " of the section:\n  manual: " + (moreA ? lineA : "(end)") +
                   "\n  code:   " + (moreB ? lineB : "(end)");
        }
    }
}

TEST(Manual, GeneratedSectionsMatchTheCode) {
    const std::string manual = manual::readFile(kRoot / "docs/manual.md");
    for (const auto& section : manual::generatedSections(kRoot)) {
        const std::string committed = manual::sectionText(manual, section.name);
        // Compared as a whole, reported by the first line that differs.
        EXPECT_TRUE(committed == section.text)
            << kRefresh << "\nsection \"" << section.name << "\", " << firstDifference(committed, section.text);
    }
}

TEST(Manual, EveryPictureIsInTheManualAndNoOther) {
    const std::string manual = manual::readFile(kRoot / "docs/manual.md");
    std::set<std::string> expected;
    for (const std::string& name : manual::pictureNames()) {
        expected.insert(name);
        EXPECT_NE(manual.find("(manual/" + name + ")"), std::string::npos) << name << " is not shown in the manual";
    }
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(kRoot / "docs/manual")) {
        present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(present, expected) << "docs/manual/ should hold exactly the generated pictures";
    EXPECT_NE(manual::readFile(kRoot / "README.md").find("(docs/manual.md)"), std::string::npos)
        << "the README links the manual";
}

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;

// Fresh renders through the built plug-in look like the committed pictures. Renders are exact on
// one machine; the tolerance takes a different compiler's or font's last bits.
TEST(Manual, PicturesMatchFreshRenders) {
    TempDir fresh("manual");
    manual::drawPictures(kRoot, VARNOXEL_OUT_DIR "/Varnoxel.so", fresh.path());
    for (const std::string& name : manual::pictureNames()) {
        Surface committed(cairo_image_surface_create_from_png((kRoot / "docs/manual" / name).c_str()));
        Surface drawn(cairo_image_surface_create_from_png(fresh.file(name).c_str()));
        ASSERT_EQ(cairo_surface_status(committed.get()), CAIRO_STATUS_SUCCESS) << name << ": " << kRefresh;
        ASSERT_EQ(cairo_surface_status(drawn.get()), CAIRO_STATUS_SUCCESS) << name;
        const int width = cairo_image_surface_get_width(drawn.get());
        const int height = cairo_image_surface_get_height(drawn.get());
        ASSERT_EQ(cairo_image_surface_get_width(committed.get()), width) << name << ": " << kRefresh;
        ASSERT_EQ(cairo_image_surface_get_height(committed.get()), height) << name << ": " << kRefresh;
        long long total = 0;
        int far = 0;
        for (int y = 0; y < height; ++y) {
            const auto* a =
                cairo_image_surface_get_data(committed.get()) + y * cairo_image_surface_get_stride(committed.get());
            const auto* b = cairo_image_surface_get_data(drawn.get()) + y * cairo_image_surface_get_stride(drawn.get());
            for (int x = 0; x < width; ++x) {
                int pixel = 0;
                for (int c = 0; c < 3; ++c) {  // the colour bytes; alpha is opaque in both
                    const int d = std::abs(a[4 * x + c] - b[4 * x + c]);
                    total += d;
                    pixel = std::max(pixel, d);
                }
                far += pixel > 48 ? 1 : 0;
            }
        }
        const double mean = static_cast<double>(total) / (3.0 * width * height);
        EXPECT_LT(mean, 1.0) << name << " differs from a fresh render by " << mean
                             << " levels on average: " << kRefresh;
        EXPECT_LT(far, width * height / 100) << name << ": " << far << " pixels differ clearly: " << kRefresh;
    }
}

}  // namespace
}  // namespace vnx::test
