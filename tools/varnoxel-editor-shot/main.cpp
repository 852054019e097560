// varnoxel-editor-shot: a picture of the plug-in's editor.
//
//   varnoxel-editor-shot [--plugin PATH] [--program N] [--param INDEX=VALUE]... OUTPUT.png
//
// Loads the plug-in library through VSTPluginMain as a host does, optionally selects a program
// (0..255) and sets parameters, opens the editor in a top-level window on the X display named by
// DISPLAY, lets it idle a few times and writes the window's pixels as a PNG.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vst/VstAbi.h"

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    default: return 0;
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: varnoxel-editor-shot [--plugin PATH] [--program N] [--param INDEX=VALUE]... OUTPUT.png\n");
    return 2;
}

bool writePng(Display* display, Window window, int width, int height, const char* path) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc) {
            pluginPath = argv[++i];
        } else if (arg == "--program" && i + 1 < argc) {
            program = std::atoi(argv[++i]);
        } else if (arg == "--param" && i + 1 < argc) {
            const std::string spec = argv[++i];
            const size_t eq = spec.find('=');
            if (eq == std::string::npos) return usage();
            params.emplace_back(std::atoi(spec.substr(0, eq).c_str()), std::strtof(spec.c_str() + eq + 1, nullptr));
        } else if (!arg.empty() && arg[0] != '-' && !output) {
            output = argv[i];
        } else {
            return usage();
        }
    }
    if (!output) return usage();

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
    if (program >= 0) dispatch(effSetProgram, program);
    for (const auto& [index, value] : params) effect->setParameter(effect, index, value);

    ERect* rect = nullptr;
    if (!dispatch(effEditGetRect, 0, &rect) || !rect) {
        std::fprintf(stderr, "the plug-in has no editor\n");
        return 1;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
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
    return status;
}
