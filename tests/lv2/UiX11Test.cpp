// The editor as an LV2 UI, embedded as an LV2 host embeds an X11 UI: opened in the host's parent
// window with instance-access to a plug-in instance that lilv made, driven by the idle
// interface. Its panel shows the VST 2 editor's pixels at program 1; a knob's drag reaches the
// host as port writes between touch begin and end; the host's scale factor and the panel's size
// reach the host through ui:resize.
#include <gtest/gtest.h>
// After GoogleTest: X11's macros (None) would break its headers.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <array>
#include <filesystem>
#include <vector>

#include "Lv2Host.h"
#include "lv2/Lv2Identity.h"
#include "tests/editor/EditorWindowTest.h"

namespace vnx::test {
namespace {

const std::filesystem::path kBundle = std::filesystem::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2";

// What the UI told its host.
struct HostLog {
    struct Write {
        uint32_t port;
        float value;
    };
    std::vector<Write> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    int width = 0;
    int height = 0;
};

void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
    if (protocol == 0 && size == sizeof(float)) {
        static_cast<HostLog*>(controller)->writes.push_back({port, *static_cast<const float*>(buffer)});
    }
}

int resize(LV2UI_Feature_Handle handle, int width, int height) {
    auto* log = static_cast<HostLog*>(handle);
    log->width = width;
    log->height = height;
    return 0;
}

void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    static_cast<HostLog*>(handle)->touches.emplace_back(port, grabbed);
}

class Lv2UiTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        lv2_ = std::make_unique<render::Lv2Host>(kBundle, lv2::kPluginUri, 48000.0, 256);
        library_ = dlopen((kBundle / lv2::kBinary).c_str(), RTLD_NOW);
        ASSERT_NE(library_, nullptr) << dlerror();
        const auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library_, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor_ = entry(0);
        ASSERT_NE(descriptor_, nullptr);
        EXPECT_STREQ(descriptor_->URI, lv2::kUiUri);
        EXPECT_EQ(entry(1), nullptr);
        map_ = {lv2_.get(), [](LV2_URID_Map_Handle handle, const char* uri) {
                    return static_cast<render::Lv2Host*>(handle)->map(uri);
                }};
    }

    void TearDown() override {
        closeUi();
        lv2_.reset();
        if (library_) {
            dlclose(library_);
        }
        EditorWindowTest::TearDown();
    }

    // Opens the UI in the parent window; scale is the host's ui:scaleFactor, 0 for none.
    void openUi(float scale = 0.0f) {
        options_.clear();
        if (scale > 0.0f) {
            scale_ = scale;
            options_.push_back({LV2_OPTIONS_INSTANCE, 0, map_.map(map_.handle, LV2_UI__scaleFactor), sizeof(float),
                                map_.map(map_.handle, LV2_ATOM__Float), &scale_});
        }
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        // The features live as long as the UI: it keeps what they point to.
        features_ = {{{LV2_UI__parent, parentPtr()},
                      {LV2_INSTANCE_ACCESS_URI, lv2_->handle()},
                      {LV2_URID__map, &map_},
                      {LV2_UI__resize, &resize_},
                      {LV2_UI__touch, &touch_},
                      {LV2_OPTIONS__options, options_.data()}}};
        const LV2_Feature* features[] = {&features_[0], &features_[1], &features_[2], &features_[3],
                                         &features_[4], &features_[5], nullptr};
        LV2UI_Widget widget = nullptr;
        ui_ = descriptor_->instantiate(descriptor_, lv2::kPluginUri, kBundle.c_str(), writePort, &log_, &widget,
                                       features);
        ASSERT_NE(ui_, nullptr);
        widget_ = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
        ASSERT_NE(widget_, 0u);
        idle_ = static_cast<const LV2UI_Idle_Interface*>(descriptor_->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle_, nullptr);
    }

    void closeUi() {
        if (ui_) {
            descriptor_->cleanup(ui_);
            ui_ = nullptr;
        }
    }

    bool idleUiUntil(const std::function<bool()>& done) {
        return test::idleUntil([this] { EXPECT_EQ(idle_->idle(ui_), 0); }, done);
    }

    // What the X server shows in a window, w × h pixels from its corner.
    std::vector<unsigned long> windowPixels(Window window, int width, int height) {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (!image) {
            return pixels;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    std::unique_ptr<render::Lv2Host> lv2_;
    void* library_ = nullptr;
    const LV2UI_Descriptor* descriptor_ = nullptr;
    const LV2UI_Idle_Interface* idle_ = nullptr;
    LV2UI_Handle ui_ = nullptr;
    Window widget_ = 0;
    LV2_URID_Map map_{};
    std::vector<LV2_Options_Option> options_;
    float scale_ = 0.0f;
    HostLog log_;
    LV2UI_Resize resize_{&log_, resize};
    LV2UI_Touch touch_{&log_, touch};
    std::array<LV2_Feature, 6> features_{};
};

TEST_F(Lv2UiTest, ThePanelShowsTheVst2EditorsPixelsAtProgram1) {
    openEditor();
    const CRect whole(0, 0, 769, 462);
    std::vector<unsigned long> vst;
    ASSERT_TRUE(idleUntil([&] {
        vst = onScreen(editor().getFrame(), whole);
        return !vst.empty() && vst == onScreen(editor().getFrame(), whole);
    }));
    dispatch(effEditClose);

    openUi();
    EXPECT_EQ(log_.width, 769);
    EXPECT_EQ(log_.height, 462);
    std::vector<unsigned long> lv2;
    const bool same = idleUiUntil([&] {
        lv2 = windowPixels(widget_, 769, 462);
        return lv2 == vst;
    });
    EXPECT_TRUE(same) << "the LV2 UI's panel differs from the VST 2 editor's";
}

TEST_F(Lv2UiTest, DraggingAKnobWritesItsPortBetweenTouches) {
    lv2_->setParameter(46, 0.3f);
    float left = 0.0f;
    float right = 0.0f;
    lv2_->process({}, {0.0, 120.0, 0.0}, &left, &right, 0);  // the port's value reaches the plug-in
    openUi();
    for (int i = 0; i < 5; ++i) {
        idle_->idle(ui_);
    }
    moveTo(562, 304);
    button(true);
    for (int y = 300; y >= 264; y -= 4) {
        moveTo(562, y);
    }
    button(false);
    XSync(display, False);
    const uint32_t cutoffPort = lv2::kFirstParameterPort + 46;
    ASSERT_TRUE(idleUiUntil([&] { return !log_.touches.empty() && !log_.touches.back().second; }));
    ASSERT_FALSE(log_.writes.empty());
    for (const HostLog::Write& write : log_.writes) {
        EXPECT_EQ(write.port, cutoffPort);
    }
    EXPECT_NEAR(log_.writes.back().value, 0.3f + 40.0f / CAnimKnob::kDragPixels, 0.02f);
    ASSERT_EQ(log_.touches.size(), 2u);
    EXPECT_EQ(log_.touches.front(), std::make_pair(cutoffPort, true));
    EXPECT_EQ(log_.touches.back(), std::make_pair(cutoffPort, false));
}

TEST_F(Lv2UiTest, TheHostsScaleFactorScalesThePanel) {
    openUi(2.0f);
    EXPECT_EQ(log_.width, 2 * 769);
    EXPECT_EQ(log_.height, 2 * 462);
}

}  // namespace
}  // namespace vnx::test
