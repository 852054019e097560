// A small Windows host under wine: loads Varnoxel.dll from a copy of the plug-in folder, checks
// its identity, parameters and programs, the registry and installation-folder rules, saves and
// loads banks through a stand-in fs.dll by full and bare path, and opens the editor in a window
// of its own, clicks, drags and turns its controls and saves pictures of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/PanelLayout.h"
#include "vst/VstAbi.h"

namespace fs = std::filesystem;
using namespace vnx;

namespace {

constexpr const char* kKey = "Software\\QRT\\Varnoxel";

// Answers the plug-in's questions to its host: 2400 stands for VST 2.4, and the sample rate agrees
// with the one that Plugin sends by effSetSampleRate. Other opcodes get 0, the usual reply for
// "not handled".
VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return 44100;
        default:
            return 0;
    }
}

// Writes a string value under kKey, or deletes it when value is null. The result of the deletion
// is not looked at, so clearing a value that does not exist is no error. A failed ASSERT_EQ
// returns from this function, not from the test that called it.
void setSetting(const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value) {
        // The size of a REG_SZ value counts the terminating zero: "1" is stored as 2 bytes.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    } else {
        RegDeleteValueA(key, name);
    }
    RegCloseKey(key);
}

// Gives an empty folder under the system's temporary path. What an earlier run left under the same
// name is deleted first, so callers that need two folders at once must pass different names.
std::string tempFolder(const char* name) {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    const fs::path folder = fs::path(base) / (std::string("varnoxel-host-") + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

// The plug-in loaded as a host loads it: LoadLibrary, VSTPluginMain, effOpen.
class Plugin {
public:
    // If the library, its entry point or the effect is missing, the constructor stops quietly with
    // effect_ null. Tests must therefore assert effect() before they call dispatch, text or
    // parameters, which use the pointer unchecked.
    explicit Plugin(const std::string& dll) {
        library_ = LoadLibraryA(dll.c_str());
        if (!library_) {
            return;
        }
        entry_ = reinterpret_cast<void*>(GetProcAddress(library_, "VSTPluginMain"));
        // Looked up for comparison with the first entry point; the effect is created through
        // VSTPluginMain.
        mainEntry_ = reinterpret_cast<void*>(GetProcAddress(library_, "main"));
        if (entry_) {
            effect_ = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(entry_)(hostCallback);
        }
        if (effect_) {
            dispatch(effOpen);
            // The rate travels in the float argument, the block size in the value argument. Both
            // are sent before effMainsChanged switches processing on, and 512 is also the block
            // length that the sound test renders.
            dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
            dispatch(effSetBlockSize, 0, 512);
            dispatch(effMainsChanged, 0, 1);
        }
    }
    // Undoes the constructor in reverse order. The library goes last, because the dispatcher that
    // both calls run through is code inside it.
    ~Plugin() {
        if (effect_) {
            dispatch(effMainsChanged, 0, 0);
            dispatch(effClose);
        }
        if (library_) {
            FreeLibrary(library_);
        }
    }
    // A copy would close the same effect and release the same library a second time.
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    AEffect* effect() const { return effect_; }
    void* entry() const { return entry_; }
    void* mainEntry() const { return mainEntry_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    // Fetches a string by an opcode that writes it through ptr. The buffer starts zeroed, so an
    // opcode that writes nothing gives an empty string.
    std::string text(VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    // A snapshot in parameter order, so that two of them can be compared index by index.
    std::vector<float> parameters() const {
        std::vector<float> values;
        for (int i = 0; i < effect_->numParams; ++i) {
            values.push_back(effect_->getParameter(effect_, i));
        }
        return values;
    }

private:
    HMODULE library_ = nullptr;
    void* entry_ = nullptr;
    void* mainEntry_ = nullptr;
    AEffect* effect_ = nullptr;
};

// The plug-in folder (with the stand-in fs.dll) copied to a folder of its own, the settings
// that the tests change cleared.
class WindowsHost : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder for each test: a loaded fs.dll stays in the process, and its folder with it.
        folder_ = tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* file : {"Varnoxel.dll", "Varnoxel.dlx", "VarnoxelDefault.vxb"}) {
            fs::copy_file(fs::path(VARNOXEL_OUT_DIR) / file, fs::path(folder_) / file);
        }
        fs::copy_file(VNX_FS_DLL, fs::path(folder_) / "fs.dll");
        // Values left by an aborted run, or by a plug-in used under the same account, would
        // otherwise decide the bank, the folder or the scale that a test sees.
        for (const char* name : {"InstallPath", "LatestPath", "EditorScale"}) {
            setSetting(name, nullptr);
        }
    }
    void TearDown() override {
        for (const char* name : {"InstallPath", "LatestPath", "EditorScale"}) {
            setSetting(name, nullptr);
        }
        SetEnvironmentVariableA("VNX_FS_CHOICE", nullptr);
        // The overload with an error code does not throw: Windows refuses to delete a DLL that is
        // still loaded, and that must not fail the test. tempFolder clears the remains on the next
        // run.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string dll() const { return (fs::path(folder_) / "Varnoxel.dll").string(); }

    std::string folder_;
};

TEST_F(WindowsHost, IdentityParametersProgramsAndSound) {
    Plugin plugin(dll());
    AEffect* effect = plugin.effect();
    ASSERT_NE(effect, nullptr);
    // Both exported names must lead to the same function.
    EXPECT_EQ(plugin.entry(), plugin.mainEntry());
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, fourCharCode('q', 'r', 'V', 'a'));
    EXPECT_EQ(effect->numParams, 64);
    EXPECT_EQ(effect->numPrograms, 256);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);
    EXPECT_TRUE(effect->flags & effFlagsIsSynth);
    EXPECT_EQ(plugin.text(effGetEffectName), "Varnoxel");
    EXPECT_EQ(plugin.text(effGetVendorString), "QRT");

    // The factory bank beside the DLL was read: its names, not the built-in "Varnoxel 1".
    const std::string first = plugin.text(effGetProgramName);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, "Varnoxel 1");
    plugin.dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(plugin.dispatch(effGetProgram), 5);
    // The dispatcher takes a plain void*, so the name is passed in a writable array, with room for
    // the longest name and its zero.
    char name[kVstMaxProgNameLen + 1] = "Renamed";
    plugin.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(plugin.text(effGetProgramName), "Renamed");

    effect->setParameter(effect, 10, 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 10), 0.25f);
    EXPECT_FALSE(plugin.text(effGetParamName, 10).empty());

    // A note sounds: the waveform data file beside the DLL was read too.
    plugin.dispatch(effSetProgram, 0);
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    // Note on, channel 1: key 60 with velocity 100. The cast is needed because 0x90 does not fit a
    // signed char.
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    // VstEvents holds pointers to the general event type; the type field set above tells the
    // plug-in that this one is a MIDI event.
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    plugin.dispatch(effProcessEvents, 0, 0, &events);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    float peak = 0;
    // 40 blocks of 512 samples are 20480 samples, about 0.46 s at 44100 Hz, which gives the sound
    // time to rise. The peak is taken over all blocks of the left channel.
    for (int block = 0; block < 40; ++block) {
        effect->processReplacing(effect, nullptr, outputs, 512);
        for (float v : left) {
            peak = std::max(peak, std::abs(v));
        }
    }
    EXPECT_GT(peak, 0.01f);
}

// The folder of the DLL does hold a bank here, so getting the built-in name shows that the
// registry value wins over it. Each Plugin lives in its own block: the first is closed and
// released before the setting changes, and the second starts afresh.
TEST_F(WindowsHost, InstallPathFromTheRegistryElseTheFolderOfTheDll) {
    const std::string empty = tempFolder("empty-install");
    setSetting("InstallPath", empty.c_str());
    {
        // No bank in the folder the registry names: the built-in programs.
        Plugin plugin(dll());
        ASSERT_NE(plugin.effect(), nullptr);
        EXPECT_EQ(plugin.text(effGetProgramName), "Varnoxel 1");
    }
    setSetting("InstallPath", nullptr);
    {
        Plugin plugin(dll());
        ASSERT_NE(plugin.effect(), nullptr);
        EXPECT_NE(plugin.text(effGetProgramName), "Varnoxel 1");
    }
    fs::remove_all(empty);
}

// The editor in a top-level window of the host's, driven by posted messages and effEditIdle.
class EditorWindow {
public:
    // Asks the editor for its size, builds a window around it and opens the editor inside. If a
    // step fails, panel_ stays null, which the tests assert before they post anything. The Plugin
    // is held by reference and must outlive this object, so declare it first.
    explicit EditorWindow(Plugin& plugin) : plugin_(plugin) {
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        if (!rect) {
            return;
        }
        width_ = rect->right - rect->left;
        height_ = rect->bottom - rect->top;
        RECT frame{0, 0, width_, height_};
        // Grows the wanted client area to the outer frame. Left and top become negative, so the
        // window's size is the difference of the edges, not right and bottom alone.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        top_ = CreateWindowExA(0, "STATIC", "Varnoxel host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        if (top_ && plugin.dispatch(effEditOpen, 0, 0, top_)) {
            // The editor creates its own window as a child of the host's; that child receives the
            // posted input and is the one captured.
            panel_ = GetWindow(top_, GW_CHILD);
        }
        idle(20);
    }
    // The editor closes while its parent window still exists; DestroyWindow first would destroy
    // the child window under it.
    ~EditorWindow() {
        plugin_.dispatch(effEditClose);
        if (top_) {
            DestroyWindow(top_);
        }
    }

    HWND panel() const { return panel_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Lets the window take its messages and the editor its idle calls, as a host's loop does.
    void idle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) {
            MSG message;
            // The null window handle takes messages for all windows of this thread, so the frame
            // and the panel inside it are both served.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            plugin_.dispatch(effEditIdle);
            Sleep(5);
        }
    }
    // PostMessage just queues the message; the idle rounds deliver it, so a caller can check the
    // effect as soon as this returns. x and y are client coordinates of the panel, in real pixels.
    void post(UINT message, WPARAM wParam, int x, int y) {
        PostMessageA(panel_, message, wParam, MAKELPARAM(x, y));
        idle(2);
    }
    void click(int x, int y) {
        post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(WM_LBUTTONUP, 0, x, y);
    }
    // Moves in four equal steps, negative dy being upwards: with dy = -40 the moves go to y-10,
    // y-20, y-30 and y-40. Multiplying before dividing makes the last step land exactly on y + dy,
    // where the button is released.
    void drag(int x, int y, int dy) {
        post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        for (int step = 1; step <= 4; ++step) {
            post(WM_MOUSEMOVE, MK_LBUTTON, x, y + dy * step / 4);
        }
        post(WM_LBUTTONUP, 0, x, y + dy);
    }
    // Unlike the button messages, WM_MOUSEWHEEL carries screen coordinates, hence the conversion.
    // The turn sits in the high word in units of WHEEL_DELTA (120): -3 notches give -360.
    void wheel(int x, int y, int notches) {
        POINT point{x, y};
        ClientToScreen(panel_, &point);
        PostMessageA(panel_, WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), MAKELPARAM(point.x, point.y));
        idle(2);
    }

    // The panel's pixels as 0x00RRGGBB, rows top to bottom.
    std::vector<std::uint32_t> capture() {
        idle(5);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width_) * height_);
        HDC window = GetDC(panel_);
        HDC memory = CreateCompatibleDC(window);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        // A negative height makes the rows run top to bottom. At 32 bits per pixel rows need no
        // padding, so the whole bitmap can be copied in one go.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, window, 0, 0, SRCCOPY);
        // GDI may batch its calls; the flush completes the BitBlt before the bits are read
        // directly.
        GdiFlush();
        std::memcpy(pixels.data(), bits, pixels.size() * 4);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(panel_, window);
        for (auto& p : pixels) {
            // The top byte carries no colour in this format; clearing it lets two captures be
            // compared by colour alone.
            p &= 0xFFFFFF;
        }
        return pixels;
    }

private:
    Plugin& plugin_;
    HWND top_ = nullptr;
    HWND panel_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A 24-bit BMP file, as any viewer reads it.
void writeBmp(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3)
    // / 4 * 4 = 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file(54 + static_cast<size_t>(rowBytes) * height, 0);
    auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // The pixels begin after the 14-byte file header and the 40-byte info header. Header fields
    // not set here stay 0, which for the compression field means uncompressed.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y) {
        // A positive height in the header means rows from bottom to top, so picture row 0 goes to
        // the end of the file.
        unsigned char* row = &file[54 + static_cast<size_t>(rowBytes) * (height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // BMP stores blue, green, red, which is the low byte of 0x00RRGGBB first.
            row[x * 3] = p & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = (p >> 16) & 0xFF;
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Rectangles come from the same panel table that the editor's layout uses, in pixels at scale 1.
// Tests at another scale multiply the centres by their factor.
PanelRect rectOf(PanelRow row) {
    return panelControl(row).rect;
}
int centreX(PanelRow row) {
    return (rectOf(row).left + rectOf(row).right) / 2;
}
int centreY(PanelRow row) {
    return (rectOf(row).top + rectOf(row).bottom) / 2;
}

TEST_F(WindowsHost, EditorDrawsAndTakesMouseAndWheelAtScalesOneAndTwo) {
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        const int factor = scale[0] - '0';
        // Written before the plug-in is loaded, so that the new instance and its editor start with
        // it.
        setSetting("EditorScale", scale);
        Plugin plugin(dll());
        ASSERT_NE(plugin.effect(), nullptr);
        EditorWindow editor(plugin);
        ASSERT_NE(editor.panel(), nullptr);
        EXPECT_EQ(editor.width(), kPanelWidth * factor);
        EXPECT_EQ(editor.height(), kPanelHeight * factor);
        RECT client{};
        GetClientRect(editor.panel(), &client);
        EXPECT_EQ(client.right, editor.width());
        EXPECT_EQ(client.bottom, editor.height());

        // The panel at program 0 as the editor drew it, kept for the comparison with Linux.
        const std::vector<std::uint32_t> drawn = editor.capture();
        writeBmp(std::string(VARNOXEL_BINARY_DIR) + "/windows-editor-scale" + scale + ".bmp", drawn, editor.width(),
                 editor.height());
        // Counts neighbouring pixels that differ. A blank window gives 0; a drawn panel must
        // exceed one change in 50 pixels.
        size_t colours = 0;
        for (size_t i = 1; i < drawn.size(); ++i) {
            colours += drawn[i] != drawn[i - 1];
        }
        EXPECT_GT(colours, drawn.size() / 50) << "the window shows no panel";

        // A knob dragged upwards raises one parameter; the wheel turns it back down.
        const std::vector<float> before = plugin.parameters();
        editor.drag(centreX(PanelRow::FilterCutOff) * factor, centreY(PanelRow::FilterCutOff) * factor, -40 * factor);
        const std::vector<float> dragged = plugin.parameters();
        // The index of the moved parameter is found by comparison rather than assumed; -1 means
        // none yet. A second difference fails the check in the loop, and the assertion after it
        // keeps -1 from being used as an index.
        int changed = -1;
        for (size_t i = 0; i < before.size(); ++i) {
            if (dragged[i] != before[i]) {
                EXPECT_EQ(changed, -1) << "a second parameter changed: " << i;
                changed = static_cast<int>(i);
            }
        }
        ASSERT_NE(changed, -1) << "the drag changed nothing";
        EXPECT_GT(dragged[changed], before[changed]);
        editor.wheel(centreX(PanelRow::FilterCutOff) * factor, centreY(PanelRow::FilterCutOff) * factor, -3);
        EXPECT_LT(plugin.effect()->getParameter(plugin.effect(), changed), dragged[changed]);
        EXPECT_NE(editor.capture(), drawn) << "the panel was not redrawn";

        // The next-program button.
        const VstIntPtr program = plugin.dispatch(effGetProgram);
        editor.click(centreX(PanelRow::NextPatch) * factor, centreY(PanelRow::NextPatch) * factor);
        EXPECT_EQ(plugin.dispatch(effGetProgram), program + 1);
    }
}

// The name field takes the window's own keys (WM_KEYDOWN for editing keys, WM_CHAR for text)
// and those the host forwards (effEditKeyDown), which it hands back while nothing is edited.
TEST_F(WindowsHost, TheNameFieldTakesWindowKeysAndForwardedKeys) {
    Plugin plugin(dll());
    ASSERT_NE(plugin.effect(), nullptr);
    EditorWindow editor(plugin);
    ASSERT_NE(editor.panel(), nullptr);
    const VstInt32 kBackspace = 1, kReturn = 4;  // the VST virtual keys
    // effEditKeyDown takes a character in index and a virtual key in value. With no field being
    // edited the answer must be 0, so that the host can use the key itself.
    EXPECT_EQ(plugin.dispatch(effEditKeyDown, 'x'), 0);
    const size_t length = plugin.text(effGetProgramName).size();

    // SetUp cleared EditorScale, so the table's coordinates are used here without a factor. The
    // click starts the editing, and one Backspace for each character of the old name empties the
    // field.
    editor.click(centreX(PanelRow::PatchName), centreY(PanelRow::PatchName));
    for (size_t i = 0; i < length; ++i) {
        editor.post(WM_KEYDOWN, VK_BACK, 0, 0);
    }
    for (const char* c = "Wine Pad"; *c; ++c) {
        editor.post(WM_CHAR, static_cast<unsigned char>(*c), 0, 0);
    }
    editor.post(WM_KEYDOWN, VK_RETURN, 0, 0);
    EXPECT_EQ(plugin.text(effGetProgramName), "Wine Pad");

    editor.click(centreX(PanelRow::PatchName), centreY(PanelRow::PatchName));
    // The same edit by forwarded keys. These calls reach the plug-in directly, without the message
    // queue, and each must return 1 to say that the key was taken.
    for (size_t i = 0; i < std::strlen("Wine Pad"); ++i) {
        EXPECT_EQ(plugin.dispatch(effEditKeyDown, 0, kBackspace), 1);
    }
    for (const char* c = "Hosted"; *c; ++c) {
        EXPECT_EQ(plugin.dispatch(effEditKeyDown, *c, 0), 1);
    }
    EXPECT_EQ(plugin.dispatch(effEditKeyDown, 0, kReturn), 1);
    editor.idle();
    EXPECT_EQ(plugin.text(effGetProgramName), "Hosted");
}

TEST_F(WindowsHost, BanksSavedAndLoadedThroughFsDllByFullAndBarePath) {
    const std::string banks = tempFolder("banks");
    Plugin plugin(dll());
    ASSERT_NE(plugin.effect(), nullptr);
    EditorWindow editor(plugin);
    ASSERT_NE(editor.panel(), nullptr);
    auto press = [&](PanelRow row, const std::string& choice) {
        SetEnvironmentVariableA("VNX_FS_CHOICE", choice.c_str());
        editor.click(centreX(row), centreY(row));
        editor.idle(5);
    };

    char name[kVstMaxProgNameLen + 1] = "Saved Full";
    plugin.dispatch(effSetProgramName, 0, 0, name);
    const std::string full = (fs::path(banks) / "full.vxb").string();
    press(PanelRow::BankSave, full);
    ASSERT_TRUE(fs::is_regular_file(full));

    // A bare name lies in the folder of the last full path.
    std::strcpy(name, "Saved Bare");
    plugin.dispatch(effSetProgramName, 0, 0, name);
    press(PanelRow::BankSave, "bare.vxb");
    ASSERT_TRUE(fs::is_regular_file(fs::path(banks) / "bare.vxb"));

    // The current name is "Saved Bare" at this point, so reading "Saved Full" proves that the bank
    // was really loaded.
    press(PanelRow::BankLoad, full);
    EXPECT_EQ(plugin.text(effGetProgramName), "Saved Full");
    press(PanelRow::BankLoad, "bare.vxb");
    EXPECT_EQ(plugin.text(effGetProgramName), "Saved Bare");

    // A cancelled choice changes nothing.
    press(PanelRow::BankLoad, "");
    EXPECT_EQ(plugin.text(effGetProgramName), "Saved Bare");
    fs::remove_all(banks);
}

// Without fs.dll the file buttons open the system's dialog in a thread of its own: the editor
// keeps taking idle calls meanwhile, and closing the editor cancels the dialog.
TEST_F(WindowsHost, WithoutFsDllTheSystemDialogOpensAndClosesWithTheEditor) {
    // Removed before the plug-in is loaded, so this instance finds no fs.dll in its folder at any
    // time.
    fs::remove(fs::path(folder_) / "fs.dll");
    Plugin plugin(dll());
    ASSERT_NE(plugin.effect(), nullptr);
    const std::string name = plugin.text(effGetProgramName);
    // Declared outside the block so that the handle can still be tested after the editor is gone.
    HWND dialog = nullptr;
    {
        EditorWindow editor(plugin);
        ASSERT_NE(editor.panel(), nullptr);
        editor.click(centreX(PanelRow::BankLoad), centreY(PanelRow::BankLoad));
        // Wine takes a few seconds for its first file dialog.
        for (const ULONGLONG deadline = GetTickCount64() + 30000; !dialog && GetTickCount64() < deadline;) {
            editor.idle(1);
            dialog = FindWindowA(nullptr, "Load Bank");
        }
        ASSERT_NE(dialog, nullptr) << "no dialog appeared";
        // More idle rounds with the dialog up: it must survive them.
        editor.idle(10);
        EXPECT_TRUE(IsWindow(dialog));
    }
    // Checked straight after the editor's destructor, without waiting: the dialog must be gone by
    // the time the editor has closed. The program name must be the old one, as nothing was chosen.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(plugin.text(effGetProgramName), name);
}

}  // namespace
