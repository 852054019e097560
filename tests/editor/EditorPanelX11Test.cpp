// The panel as the X server shows it, at scales 1 and 2: the same pixels on every machine (the
// embedded font), names and function names wider than their box cut on the right with an
// ellipsis and never on the left, the value tip while a knob is dragged or turned, and the
// scale the screen's resolution asks for.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/SynthEditor.h"
#include "editor/ValueConverters.h"
#include "gui/ValueTip.h"
#include "params/ParameterUnits.h"
#include "tests/editor/EditorWindowTest.h"

namespace vnx::test {
namespace {

constexpr int kNameRow = static_cast<int>(PanelRow::PatchName);  // 0 based
constexpr int kFunctionRow = static_cast<int>(PanelRow::ProcessorFunctionName);
constexpr int kFunctionSliderRow = static_cast<int>(PanelRow::ProcessorFunction);
constexpr int kCutOffRow = static_cast<int>(PanelRow::FilterCutOff);

const char* const kHashFile = VARNOXEL_SOURCE_DIR "/tests/editor/panel-hashes.txt";

std::map<std::string, std::string> readHashes() {
    std::map<std::string, std::string> hashes;
    std::ifstream in(kHashFile);
    std::string name, hash;
    while (in >> name >> hash)
        hashes[name] = hash;
    return hashes;
}

std::string hashOf(const std::vector<unsigned long>& pixels) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the 24-bit pixels
    for (unsigned long p : pixels)
        for (int shift = 0; shift < 24; shift += 8) {
            h ^= (p >> shift) & 0xFF;
            h *= 1099511628211ull;
        }
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

class EditorPanelX11Test : public EditorWindowTest, public ::testing::WithParamInterface<int> {
protected:
    int scale() const { return GetParam(); }
    int px(int v) const { return scaledCoordinate(v, scale()); }

    void SetUp() override {
        EditorWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        config_.writeSetting("EditorScale", scale() == 200 ? "2" : "1");
        // A parent as large as the panel at this scale, at the parent's place.
        XDestroyWindow(display, parent);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY,
                                     static_cast<unsigned>(px(769)), static_cast<unsigned>(px(462)), 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    // The pixels of a frame rectangle as the server shows them.
    std::vector<unsigned long> screen(const CRect& frameArea) {
        return onScreen(editor().getFrame(), scaledRect(frameArea, scale()));
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void pointerTo(int x, int y) { XTestFakeMotionEvent(display, 0, kParentX + px(x), kParentY + px(y), CurrentTime); }
    // The columns (physical, from the box's left edge) of box that hold any ink: any pixel
    // other than the box's black.
    std::pair<int, int> inkColumns(const CRect& box) {
        const CRect area = scaledRect(box, scale());
        const std::vector<unsigned long> pixels = screen(box);
        int first = -1, last = -1;
        for (int x = 0; x < area.width(); ++x)
            for (int y = 0; y < area.height(); ++y)
                if (pixels[static_cast<size_t>(y * area.width() + x)] != 0) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return {first, last};
    }
    // The same fixed program for every picture.
    void fixedProgram() {
        plugin->setProgram(0);
        for (int k = 0; k < 64; ++k)
            plugin->setParameter(k, static_cast<float>((k * 37) % 100) / 100.0f);
        plugin->instrument().store().program(0).setName("Hollow Square Lead");
    }
};

TEST_P(EditorPanelX11Test, ThePanelShowsTheSamePixelsOnEveryMachine) {
    fixedProgram();
    openEditor();
    settle();
    const CRect whole(0, 0, 769, 462);
    ASSERT_TRUE(idleUntil([&] {
        return screen(whole) == onScreen(editor().getFrame(), scaledRect(whole, scale())) && !screen(whole).empty();
    }));
    std::vector<unsigned long> buffer;
    const PixelImage& image = editor().getFrame()->getBackBuffer();
    for (std::uint32_t p : image.pixels)
        buffer.push_back(p & 0xFFFFFF);
    const std::vector<unsigned long> shown = screen(whole);
    EXPECT_EQ(shown, buffer) << "the window shows the composed image";
    const std::string name = "panel@" + std::to_string(scale());
    const std::string hash = hashOf(shown);
    if (std::getenv("VARNOXEL_WRITE_GOLDEN")) {
        std::map<std::string, std::string> hashes = readHashes();
        hashes[name] = hash;
        std::ofstream out(kHashFile);
        for (const auto& [key, value] : hashes)
            out << key << ' ' << value << '\n';
        return;
    }
    const std::map<std::string, std::string> hashes = readHashes();
    ASSERT_TRUE(hashes.count(name)) << "no hash for " << name << ": run once with VARNOXEL_WRITE_GOLDEN=1";
    EXPECT_EQ(hash, hashes.at(name)) << "the panel's pixels changed (artwork, font or drawing); if meant, "
                                        "rewrite tests/editor/panel-hashes.txt with VARNOXEL_WRITE_GOLDEN=1";
}

TEST_P(EditorPanelX11Test, NamesAndFunctionsWiderThanTheirBoxAreCutOnTheRightNeverOnTheLeft) {
    // The factory bank's widest names, a name of the full 23 characters, and every function.
    std::ifstream bank(VARNOXEL_SOURCE_DIR "/resources/factory-bank/factory-bank.txt");
    std::vector<std::string> names;
    // Program lines read "[Name] category".
    for (std::string line; std::getline(bank, line);) {
        const size_t close = line.find("] ");
        if (line.starts_with('[') && close != std::string::npos && line.compare(0, close + 1, "[base]") != 0) {
            names.push_back(line.substr(1, close - 1));
        }
    }
    ASSERT_GT(names.size(), 20u);
    openEditor();
    CDrawContext* context = editor().getFrame()->getDrawContext();
    context->setFont(kNormalFontSmaller);
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return context->getStringWidth(a.c_str()) > context->getStringWidth(b.c_str());
    });
    names.resize(5);
    names.push_back("The BassBrass Stab Tune");
    ASSERT_EQ(names.back().size(), 23u);

    struct Shown {
        std::string text;
        int row;
    };
    std::vector<Shown> texts;
    for (const std::string& n : names)
        texts.push_back({n, kNameRow});
    for (int k = 0; k <= 33; ++k) {
        char text[kDisplayTextSize] = {};
        procFunctionStringConvert(static_cast<float>(k) / 33.0f, text, static_cast<EditorHost*>(&plugin->instrument()));
        texts.push_back({text, kFunctionRow});
    }
    int cut = 0;
    for (const Shown& t : texts) {
        SCOPED_TRACE(t.text);
        if (t.row == kNameRow) {
            plugin->instrument().store().program(plugin->getProgram()).setName(t.text.c_str());
            plugin->setParameter(46, plugin->getParameter(46) > 0.5f ? 0.25f : 0.75f);  // a refresh
        } else {
            const int k = std::stoi(t.text.substr(0, 2)) - 1;
            plugin->setParameter(57, static_cast<float>(k) / 33.0f);
        }
        settle();
        const CRect box = editor().control(t.row)->getViewSize();
        context->setFont(kControlLayout[static_cast<size_t>(t.row)].font);
        const std::string fitted = context->fittedString(t.text.c_str(), box);
        const bool fits = fitted == t.text;
        cut += fits ? 0 : 1;
        if (!fits) {
            // The beginning of the text, then the ellipsis.
            ASSERT_GE(fitted.size(), 4u);
            EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xE2\x80\xA6");
            EXPECT_EQ(t.text.rfind(fitted.substr(0, fitted.size() - 3), 0), 0u);
        }
        ASSERT_TRUE(idleUntil([&] { return inkColumns(box).first >= 0; }));
        const auto [first, last] = inkColumns(box);
        // Cut texts start after the inset and end before it (the ellipsis whole); a text that
        // fits is centred, whole, inside the box.
        EXPECT_GE(first, fits ? 0 : px(CDrawContext::kTextInset) - 1);
        EXPECT_LE(last, px(box.width()) - (fits ? 1 : px(CDrawContext::kTextInset)));
    }
    EXPECT_GT(cut, 0) << "some texts are wider than their box";
}

TEST_P(EditorPanelX11Test, DraggingOrTurningAKnobShowsItsValueNearItUntilAMomentAfter) {
    plugin->setParameter(46, 0.5f);
    openEditor();
    settle();
    const CRect whole(0, 0, 769, 462);
    const std::vector<unsigned long> panel = screen(whole);
    const CRect knob = editor().control(kCutOffRow)->getViewSize();
    pointerTo(562, 304);
    button(true);
    for (int y = 300; y >= 280; y -= 4)
        pointerTo(562, y);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return plugin->getParameter(46) > 0.55f && editor().getFrame()->getValueTip(); }));
    settle();
    const CValueTip* tip = editor().getFrame()->getValueTip();
    EXPECT_EQ(tip->getTitle(), "Filter cutoff");
    EXPECT_EQ(tip->getValue(), parameterValueText(46, plugin->getParameter(46)));
    const CRect near = tip->getViewSize();
    EXPECT_EQ(near.bottom, knob.top - CValueTip::kGap) << "just above the knob";
    EXPECT_LE(near.left, knob.right);
    EXPECT_GE(near.right, knob.left);
    // On screen: the tip's box, and nothing else changed but the knob.
    const std::vector<unsigned long> dragged = screen(whole);
    int changedElsewhere = 0, changedInTip = 0;
    const CRect tipPx = scaledRect(near, scale()), knobPx = scaledRect(knob, scale());
    const int width = px(769);
    for (int y = 0; y < px(462); ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            if (dragged[i] == panel[i])
                continue;
            if (tipPx.pointInside(CPoint(x, y))) {
                ++changedInTip;
            } else if (!knobPx.pointInside(CPoint(x, y))) {
                ++changedElsewhere;
            }
        }
    EXPECT_GT(changedInTip, near.width() * near.height() / 2 * scale() / 100);
    EXPECT_EQ(changedElsewhere, 0);
    // The value follows the drag.
    pointerTo(562, 260);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] {
        const CValueTip* now = editor().getFrame()->getValueTip();
        return now && now->getValue() == parameterValueText(46, plugin->getParameter(46)) &&
               plugin->getParameter(46) > 0.7f;
    }));
    button(false);
    XSync(display, False);
    settle();
    EXPECT_NE(editor().getFrame()->getValueTip(), nullptr) << "a moment after the gesture, still there";
    ASSERT_TRUE(idleUntil([&] { return editor().getFrame()->getValueTip() == nullptr; }));
    plugin->setParameter(46, 0.5f);
    ASSERT_TRUE(idleUntil([&] { return screen(whole) == panel; })) << "no trace left";

    // The wheel over the resonance knob: a tip for each turn, gone after the last.
    const CRect resonance = editor().control(kCutOffRow + 1)->getViewSize();
    pointerTo((resonance.left + resonance.right) / 2, (resonance.top + resonance.bottom) / 2);
    XTestFakeButtonEvent(display, 4, True, CurrentTime);
    XTestFakeButtonEvent(display, 4, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return editor().getFrame()->getValueTip() != nullptr; }));
    EXPECT_EQ(editor().getFrame()->getValueTip()->getValue(), parameterValueText(47, plugin->getParameter(47)));
    ASSERT_TRUE(idleUntil([&] { return editor().getFrame()->getValueTip() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorPanelX11Test, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

TEST_F(EditorWindowTest, TheScreensResolutionChoosesTheScaleWithoutASetting) {
    Window root = DefaultRootWindow(display);
    const struct {
        const char* resources;
        int width;
    } cases[] = {{"Xft.dpi:\t192\n", 1538},
                 {"Xcursor.size:\t24\nXft.dpi:\t144\n", 1154},
                 {"Xft.dpi:\t96\n", 769},
                 {"Xcursor.size:\t24\n", 769}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(c.resources),
                        static_cast<int>(std::strlen(c.resources)));
        XSync(display, False);
        ERect* rect = nullptr;
        ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(rect->right - rect->left, c.width);
    }
    // The setting wins.
    config_.writeSetting("EditorScale", "1");
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("Xft.dpi:\t192\n"), 13);
    XSync(display, False);
    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right - rect->left, 769);
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    XSync(display, False);
}

}  // namespace
}  // namespace vnx::test
