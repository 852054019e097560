// varnoxel-editor-shot: a picture of the plug-in's editor.
//
//   varnoxel-editor-shot [--plugin PATH] [--program N] [--param INDEX=VALUE]... [--scale 1|1.5|2]
//                        [--drag X,Y,DY] OUTPUT.png
//
// Loads the plug-in library through VSTPluginMain as a host does, optionally selects a program
// (0..255) and sets parameters, opens the editor in a top-level window on the X display named by
// DISPLAY, lets it idle a few times and writes the window's pixels as a PNG. --scale draws the
// editor at that scale (through the setting EditorScale of a settings file of its own, which
// holds the user's other settings too); --drag presses the mouse at X,Y (panel pixels at scale 1)
// and moves it DY pixels down (up when negative) before the picture is taken, the button held.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vst/VstAbi.h"

namespace {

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

int usage() {
    std::fprintf(stderr,
                 "usage: varnoxel-editor-shot [--plugin PATH] [--program N] [--param INDEX=VALUE]... "
                 "[--scale 1|1.5|2] [--drag X,Y,DY] OUTPUT.png\n");
    return 2;
}

// A settings folder of our own for the plug-in: the user's settings file with EditorScale added
// (a later line wins). Removed again at exit.
std::string settingsWithScale(const std::string& scale) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/varnoxel-shot-XXXXXX";
    if (!mkdtemp(pattern))
        return {};
    const fs::path home = pattern;
    fs::create_directories(home / "QRT");
    fs::path own;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        own = fs::path(config) / "QRT" / "Varnoxel.ini";
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        own = fs::path(user) / ".config" / "QRT" / "Varnoxel.ini";
    }
    std::error_code ignored;
    if (!own.empty() && fs::is_regular_file(own, ignored))
        fs::copy_file(own, home / "QRT" / "Varnoxel.ini", ignored);
    std::ofstream(home / "QRT" / "Varnoxel.ini", std::ios::app) << "\nEditorScale=" << scale << "\n";
    setenv("XDG_CONFIG_HOME", pattern, 1);
    return pattern;
}

// A mouse event sent to the editor's window, as the server would deliver it.
void sendButton(Display* display, Window target, int type, int x, int y, unsigned int state) {
    XEvent event{};
    if (type == MotionNotify) {
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display;
        event.xmotion.window = target;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.same_screen = True;
        XSendEvent(display, target, False, PointerMotionMask, &event);
    } else {
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = state;
        event.xbutton.same_screen = True;
        XSendEvent(display, target, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

bool writePng(Display* display, Window window, int width, int height, const char* path) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x] = static_cast<std::uint32_t>(p & 0xffffff);  // 24-bit TrueColor: 0x00RRGGBB
        }
    }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    const bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pluginPath = VARNOXEL_DEFAULT_PLUGIN;
    int program = -1;
    std::vector<std::pair<int, float>> params;
    const char* output = nullptr;
    std::string scale;
    bool drag = false;
    int dragX = 0, dragY = 0, dragDy = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc) {
            pluginPath = argv[++i];
        } else if (arg == "--program" && i + 1 < argc) {
            program = std::atoi(argv[++i]);
        } else if (arg == "--param" && i + 1 < argc) {
            const std::string spec = argv[++i];
            const size_t eq = spec.find('=');
            if (eq == std::string::npos)
                return usage();
            params.emplace_back(std::atoi(spec.substr(0, eq).c_str()), std::strtof(spec.c_str() + eq + 1, nullptr));
        } else if (arg == "--scale" && i + 1 < argc) {
            scale = argv[++i];
            if (scale != "1" && scale != "1.5" && scale != "2")
                return usage();
        } else if (arg == "--drag" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d,%d", &dragX, &dragY, &dragDy) != 3)
                return usage();
            drag = true;
        } else if (!arg.empty() && arg[0] != '-' && !output) {
            output = argv[i];
        } else {
            return usage();
        }
    }
    if (!output)
        return usage();
    std::string settings;
    if (!scale.empty()) {
        settings = settingsWithScale(scale);
        if (settings.empty()) {
            std::fprintf(stderr, "cannot make a settings folder\n");
            return 1;
        }
    }
    const double factor = scale.empty() ? 1.0 : std::stod(scale);

    void* library = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", pluginPath.c_str(), dlerror());
        return 1;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect) {
        std::fprintf(stderr, "%s made no plug-in\n", pluginPath.c_str());
        return 1;
    }
    auto dispatch = [&](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(effOpen);
    if (program >= 0)
        dispatch(effSetProgram, program);
    for (const auto& [index, value] : params)
        effect->setParameter(effect, index, value);

    ERect* rect = nullptr;
    if (!dispatch(effEditGetRect, 0, &rect) || !rect) {
        std::fprintf(stderr, "the plug-in has no editor\n");
        return 1;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, "Varnoxel");
    XMapWindow(display, window);
    XSync(display, False);

    int status = 0;
    if (dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) != 1) {
        std::fprintf(stderr, "the editor did not open\n");
        status = 1;
    } else {
        for (int i = 0; i < 20; ++i) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (drag) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            XQueryTree(display, window, &root, &parent, &children, &count);
            const Window editorWindow = count > 0 ? children[0] : window;
            if (children)
                XFree(children);
            const int x = static_cast<int>(dragX * factor), y = static_cast<int>(dragY * factor);
            sendButton(display, editorWindow, ButtonPress, x, y, 0);
            for (int step = 1; step <= 10; ++step) {
                sendButton(display, editorWindow, MotionNotify, x, y + static_cast<int>(dragDy * factor * step / 10),
                           Button1Mask);
                dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            for (int i = 0; i < 5; ++i) {
                dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        XSync(display, False);
        // The editor draws into a child window of ours: its pixels are what the server shows.
        if (!writePng(display, window, width, height, output)) {
            std::fprintf(stderr, "cannot write %s\n", output);
            status = 1;
        }
        dispatch(effEditClose);
    }
    dispatch(effClose);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    dlclose(library);
    if (!settings.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(settings, ignored);
    }
    return status;
}
